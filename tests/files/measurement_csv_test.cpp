#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base/file_image.h"
#include "base/temporary_folder.h"
#include "files/measurement_csv.h"

namespace {

namespace fs = std::filesystem;

// A measurement with a few known values, three sample points and one value of each kind
// of number text: widened single precision, exact, negative, integral, tiny.
SamplingDataType knownMeasurement() {
    SamplingDataType m{};
    m.U_rms = 229.8764f;
    m.U_peak = 325.5f;
    m.U_DC = 0.25f;
    m.U_Frequency = 50;
    m.U_CrestFactor = 1.375f;
    m.U_thdF = 0.0625f;
    m.I_rms = 0.1f;
    m.I_peak = 2;
    m.I_DC = -0.125f;
    m.I_Phase = -30;
    m.I_CrestFactor = 1.5f;
    m.I_thdF = 0;
    m.ActivePower = 1000;
    m.ApparentPower = 1250.5f;
    m.ReactivePower = -750.25f;
    m.PF = 0.8f;
    m.Z = 12.5f;
    m.AH = 1e-6f;
    m.WH = 123456789;
    m.dTime = 3600;
    m.SamplingNumber = 3;
    m.UGene = 0.01f;
    m.IGene = 0.5f;
    m.u_Sampling[0] = 100;
    m.u_Sampling[1] = -200;
    m.u_Sampling[2] = 32767;
    m.i_Sampling[0] = 3;
    m.i_Sampling[1] = -4;
    m.i_Sampling[2] = 0;
    m.u_Sampling[3] = 1; // past SamplingNumber: not written
    return m;
}

// Written by hand from the table of the export, line by line.
const char* const KnownMeasurementCsv = "Voltage\r\n"
                                        ",TRMS,229.876403808594,V,\r\n"
                                        ",Peak,325.5,V,\r\n"
                                        ",DC,0.25,V,\r\n"
                                        ",Frequency,50,HZ,\r\n"
                                        ",Crest Factor,1.375, ,\r\n"
                                        ",THD,0.0625, ,\r\n"
                                        "Current\r\n"
                                        ",TRMS,0.100000001490116,A,\r\n"
                                        ",Peak,2,A,\r\n"
                                        ",DC,-0.125,A,\r\n"
                                        ",Phase,-30,deg,\r\n"
                                        ",Crest Factor,1.5, ,\r\n"
                                        ",THD,0, ,\r\n"
                                        "Power,1000,W,\r\n"
                                        "ApparentPower,1250.5,VA,\r\n"
                                        "ReactivePower,-750.25,VAR,\r\n"
                                        "PF,0.800000011920929, ,\r\n"
                                        "Impedance,12.5,\xce\xa9,\r\n"
                                        "AH,9.99999997475243E-7,AH,\r\n"
                                        "WH,123456792,WH,\r\n"
                                        "Time,3600,S,\r\n"
                                        "Sampling points\r\n"
                                        "N,Voltage(V),,Current(A)\r\n"
                                        "0,0.999999977648258,,1.5,,\r\n"
                                        "1,-1.99999995529652,,-2,,\r\n"
                                        "2,327.669992676005,,0,,\r\n";

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
        lines.push_back(text.substr(from, end - from));
    EXPECT_EQ(from, text.size()) << "text after the last line end";
    return lines;
}

std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, ',');)
        fields.push_back(field);
    return fields;
}

TEST(MeasurementCsv, IsTheTableOfTheExportByteForByte) {
    EXPECT_EQ(measurementCsv(knownMeasurement()), KnownMeasurementCsv);
}

TEST(MeasurementCsv, WithoutSamplePointsEndsAfterTheHeadings) {
    SamplingDataType m = knownMeasurement();
    m.SamplingNumber = 0;
    const std::vector<std::string> lines = linesOf(measurementCsv(m));
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines.back(), "N,Voltage(V),,Current(A)");
}

// A full measurement has 24 + 512 lines, each sample line its index, the voltage, an empty
// field, the current and an empty field; a foreign count above 512 stops at the arrays.
TEST(MeasurementCsv, SampleLinesStopAtTheArrays) {
    for (const unsigned count : {512u, 513u, 65535u}) {
        SamplingDataType m = knownMeasurement();
        m.SamplingNumber = static_cast<std::uint16_t>(count);
        for (std::size_t i = 0; i < MaxSamplingPoints; ++i)
            m.i_Sampling[i] = static_cast<std::int16_t>(i);
        const std::vector<std::string> lines = linesOf(measurementCsv(m));
        ASSERT_EQ(lines.size(), 24u + 512u) << count;
        const std::vector<std::string> last = fieldsOf(lines.back());
        ASSERT_GE(last.size(), 5u);
        EXPECT_EQ(last[0], "511");
        EXPECT_EQ(last[2], "");
        EXPECT_EQ(last[3], "255.5");
        EXPECT_EQ(last[4], "");
    }
}

TEST(MeasurementCsv, WrittenFileHoldsTheTextAndReplacesAnOldOne) {
    TemporaryFolder folder;
    const fs::path path = folder / "TestFile.csv";
    std::ofstream(path) << "old content that is longer than nothing";
    writeMeasurementCsv(path.string(), knownMeasurement());
    std::ifstream file(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), KnownMeasurementCsv);
}

TEST(MeasurementCsv, AFailedWriteNamesTheFile) {
    TemporaryFolder folder;
    const fs::path path = folder / "missing" / "TestFile.csv";
    EXPECT_THAT([&] { writeMeasurementCsv(path.string(), knownMeasurement()); },
                testing::ThrowsMessage<FileError>(testing::HasSubstr(path.string())));
}

} // namespace
