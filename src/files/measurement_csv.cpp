/*
 * Formats a measurement as CSV text. First come a heading and parameter lines driven by three
 * tables, then a sample table, every line ended by CsvLineEnd. That makes 24 lines before the
 * samples: two headings, 6 voltage, 6 current and 8 power lines, then the sample heading and the
 * column line. writeMeasurementCsv writes the whole text through AtomicFile and commits only after
 * the write.
 */
#include "files/measurement_csv.h"

#include <algorithm>
#include <array>
#include <span>

#include "base/csv_text.h"
#include "base/file_image.h"
#include "base/quantities.h"

namespace {

// A parameter line: the text before the value, the value, a comma and the unit text.
void appendParameter(std::string& out, std::string_view before, double value,
                     std::string_view unit) {
    // For the voltage TRMS row this gives ",TRMS," then the value, a comma and "V,", leaving the
    // first column empty and a trailing empty column.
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

// Describes one parameter line, with the quantity whose held value sits between the two texts.
struct CsvParameter {
    std::string_view before; // the text before the value
    Quantity quantity;
    std::string_view unit; // the unit text and its comma
};

using Q = Quantity;
// The tables' order is the order of the lines in the file. The voltage and current lines leave the
// first column empty under their heading, while the power lines put their name in it.
constexpr std::array<CsvParameter, 6> VoltageLines{{{",TRMS,", Q::VoltageRms, "V,"},
                                                    {",Peak,", Q::VoltagePeak, "V,"},
                                                    {",DC,", Q::VoltageDc, "V,"},
                                                    {",Frequency,", Q::Frequency, "HZ,"},
                                                    {",Crest Factor,", Q::VoltageCrestFactor, " ,"},
                                                    {",THD,", Q::VoltageThd, " ,"}}};
constexpr std::array<CsvParameter, 6> CurrentLines{{{",TRMS,", Q::CurrentRms, "A,"},
                                                    {",Peak,", Q::CurrentPeak, "A,"},
                                                    {",DC,", Q::CurrentDc, "A,"},
                                                    {",Phase,", Q::Phase, "deg,"},
                                                    {",Crest Factor,", Q::CurrentCrestFactor, " ,"},
                                                    {",THD,", Q::CurrentThd, " ,"}}};
constexpr std::array<CsvParameter, 8> ComplexLines{{{"Power,", Q::ActivePower, "W,"},
                                                    {"ApparentPower,", Q::ApparentPower, "VA,"},
                                                    {"ReactivePower,", Q::ReactivePower, "VAR,"},
                                                    {"PF,", Q::PowerFactor, " ,"},
                                                    {"Impedance,", Q::Impedance, "\u03a9,"},
                                                    {"AH,", Q::AmpereHours, "AH,"},
                                                    {"WH,", Q::WattHours, "WH,"},
                                                    {"Time,", Q::IntegrationTime, "S,"}}};

// Values as the record holds them: THD as a fraction.
void appendParameters(std::string& out, std::span<const CsvParameter> lines,
                      const SamplingDataType& m) {
    for (const CsvParameter& line : lines)
        appendParameter(out, line.before, quantityInfo(line.quantity).held(m), line.unit);
}

} // namespace

std::string measurementCsv(const SamplingDataType& m) {
    std::string out;
    appendLine(out, "Voltage");
    appendParameters(out, VoltageLines, m);
    appendLine(out, "Current");
    appendParameters(out, CurrentLines, m);
    appendParameters(out, ComplexLines, m);
    appendLine(out, "Sampling points");
    appendLine(out, "N,Voltage(V),,Current(A)");
    // The count is capped at MaxSamplingPoints, so a larger SamplingNumber never indexes past the
    // sample arrays.
    const std::size_t points = std::min<std::size_t>(m.SamplingNumber, MaxSamplingPoints);
    for (std::size_t i = 0; i < points; ++i) {
        // Each raw voltage and current sample goes in with its scale factor, UGene or IGene. The
        // line then ends with one more empty column.
        appendCsvSample(out, i, m.u_Sampling[i], m.UGene, m.i_Sampling[i], m.IGene);
        out += ',';
        out += CsvLineEnd;
    }
    return out;
}

void writeMeasurementCsv(const std::string& path, const SamplingDataType& measurement) {
    // The old file is replaced only when commit is reached, so an exception from formatting or
    // writing leaves it in place.
    AtomicFile file(path);
    file.write(measurementCsv(measurement));
    file.commit();
}
