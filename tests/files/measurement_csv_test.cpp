/*
 * Checks measurementCsv against the hand-written export text, how its sample lines follow
 * SamplingNumber, and how writeMeasurementCsv handles files. linesOf and fieldsOf split the text
 * the way the export builds it, by CRLF line ends and by commas.
 */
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
#include "files/known_measurement.h"
#include "files/measurement_csv.h"

namespace {

namespace fs = std::filesystem;

// Splits the text at each CRLF; any text after the last CRLF is reported as a failure and dropped.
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
    // getline stops after the last comma without giving an empty field, so a line like
    // 511,v,,255.5,, gives five fields.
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
    // There are 24 heading lines, from Voltage down to the N,Voltage(V) line, and no sample lines.
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines.back(), "N,Voltage(V),,Current(A)");
}

// A full measurement has 24 + 512 lines, each sample line its index, the voltage, an empty
// field, the current and an empty field; a foreign count above 512 stops at the arrays.
TEST(MeasurementCsv, SampleLinesStopAtTheArrays) {
    // 512 fills the arrays exactly, 513 is one past them, and 65535 is the largest count the field
    // can hold.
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
    // Old content is written first, so a write that appended to it or left a tail of it behind
    // would show.
    std::ofstream(path) << "old content that is longer than nothing";
    writeMeasurementCsv(path.string(), knownMeasurement());
    std::ifstream file(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), KnownMeasurementCsv);
}

TEST(MeasurementCsv, AFailedWriteNamesTheFile) {
    TemporaryFolder folder;
    // The folder missing is never created, so the write cannot open its file.
    const fs::path path = folder / "missing" / "TestFile.csv";
    EXPECT_THAT([&] { writeMeasurementCsv(path.string(), knownMeasurement()); },
                testing::ThrowsMessage<FileError>(testing::HasSubstr(path.string())));
}

} // namespace
