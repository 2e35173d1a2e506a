#include "files/measurement_csv.h"

#include <algorithm>

#include "base/csv_text.h"
#include "base/file_image.h"

namespace {

// A parameter line: the text before the value, the value, a comma and the unit text.
void appendParameter(std::string& out, std::string_view before, double value,
                     std::string_view unit) {
    out += before;
    appendCsvNumber(out, value);
    out += ',';
    out += unit;
    out += CsvLineEnd;
}

void appendLine(std::string& out, std::string_view text) {
    out += text;
    out += CsvLineEnd;
}

} // namespace

std::string measurementCsv(const SamplingDataType& m) {
    std::string out;
    appendLine(out, "Voltage");
    appendParameter(out, ",TRMS,", double(m.U_rms), "V,");
    appendParameter(out, ",Peak,", double(m.U_peak), "V,");
    appendParameter(out, ",DC,", double(m.U_DC), "V,");
    appendParameter(out, ",Frequency,", double(m.U_Frequency), "HZ,");
    appendParameter(out, ",Crest Factor,", double(m.U_CrestFactor), " ,");
    appendParameter(out, ",THD,", double(m.U_thdF), " ,");
    appendLine(out, "Current");
    appendParameter(out, ",TRMS,", double(m.I_rms), "A,");
    appendParameter(out, ",Peak,", double(m.I_peak), "A,");
    appendParameter(out, ",DC,", double(m.I_DC), "A,");
    appendParameter(out, ",Phase,", double(m.I_Phase), "deg,");
    appendParameter(out, ",Crest Factor,", double(m.I_CrestFactor), " ,");
    appendParameter(out, ",THD,", double(m.I_thdF), " ,");
    appendParameter(out, "Power,", double(m.ActivePower), "W,");
    appendParameter(out, "ApparentPower,", double(m.ApparentPower), "VA,");
    appendParameter(out, "ReactivePower,", double(m.ReactivePower), "VAR,");
    appendParameter(out, "PF,", double(m.PF), " ,");
    appendParameter(out, "Impedance,", double(m.Z), "\u03a9,");
    appendParameter(out, "AH,", double(m.AH), "AH,");
    appendParameter(out, "WH,", double(m.WH), "WH,");
    appendParameter(out, "Time,", double(m.dTime), "S,");
    appendLine(out, "Sampling points");
    appendLine(out, "N,Voltage(V),,Current(A)");
    const std::size_t points = std::min<std::size_t>(m.SamplingNumber, MaxSamplingPoints);
    for (std::size_t i = 0; i < points; ++i) {
        appendCsvSample(out, i, m.u_Sampling[i], m.UGene, m.i_Sampling[i], m.IGene);
        out += ',';
        out += CsvLineEnd;
    }
    return out;
}

void writeMeasurementCsv(const std::string& path, const SamplingDataType& measurement) {
    AtomicFile file(path);
    file.write(measurementCsv(measurement));
    file.commit();
}
