#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/file_image.h"
#include "base/temporary_folder.h"
#include "record/five_samples.h"
#include "record/record_csv.h"

namespace {

namespace fs = std::filesystem;

std::string wholeCsv(const RecordDataType& record) {
    std::string text;
    appendRecordCsvLines(text, record, 0, recordCsvLineCount(record));
    return text;
}

std::string line(const RecordDataType& record, std::size_t index) {
    std::string text;
    appendRecordCsvLines(text, record, index, index + 1);
    return text;
}

// The sample counts in the sample values themselves: sample i holds i mod 30000 as both
// counts, with factors 1, so every line tells which samples it carries.
std::unique_ptr<RecordDataType> countingRecord(std::uint32_t samples) {
    auto record = emptyRecord();
    record->Total_Record_quantity = samples;
    record->U1Gene = 1;
    record->I1Gene = 1;
    for (std::size_t i = 0; i < RecordCapacity; ++i)
        record->U1_Sampling[i] = record->I1_Sampling[i] = std::int16_t(i % 30000);
    return record;
}

TEST(RecordCsv, IsOneBlockOfLinesByteForByte) {
    EXPECT_EQ(wholeCsv(*fiveSamples()), FiveSamplesCsv);
}

TEST(RecordCsv, AnEmptyRecordingGivesTheHeaderOnly) {
    EXPECT_EQ(wholeCsv(*emptyRecord()), "N,CH1 Voltage(V),,CH1 Current(A)\r\n");
}

struct LineCountCase {
    std::uint32_t samples;
    std::size_t lines;
};

// Up to one sample short of the block size the lines are one per sample; from there on a
// second block shares the block's lines; a foreign count beyond the arrays is the capacity.
TEST(RecordCsv, LinesPerRecordingLength) {
    for (const LineCountCase c :
         {LineCountCase{4096, 4097}, LineCountCase{1'048'573, 1'048'574},
          LineCountCase{1'048'574, 1'048'575}, LineCountCase{1'536'000, 1'048'575},
          LineCountCase{0xFFFFFFFF, 1'048'575}}) {
        auto record = emptyRecord();
        record->Total_Record_quantity = c.samples;
        EXPECT_EQ(recordCsvLineCount(*record), c.lines) << c.samples;
    }
}

TEST(RecordCsv, TheFirstSampleLineBeginsWithItsIndex) {
    const auto record = countingRecord(4096);
    EXPECT_EQ(line(*record, 0), "N,CH1 Voltage(V),,CH1 Current(A)\r\n");
    EXPECT_EQ(line(*record, 1), "0,0,,0,\r\n");
    EXPECT_EQ(line(*record, 4096), "4095,4095,,4095,\r\n");
    EXPECT_EQ(line(*record, 4097), "") << "past the last line";
}

// 1,536,000 samples: data line 487,425 is the last that carries the second block, whose
// index there is 1,535,999; the next line ends in two commas and a blank.
TEST(RecordCsv, TwoBlocksSideBySide) {
    const auto record = countingRecord(1'536'000);
    EXPECT_EQ(line(*record, 0),
              "N,CH1 Voltage(V),,CH1 Current(A),,N,CH1 Voltage(V),,CH1 Current(A)\r\n");
    EXPECT_EQ(line(*record, 1), "0,0,,0,,1048574,28574,,28574,\r\n");
    EXPECT_EQ(line(*record, 1 + 487'425), "487425,7425,,7425,,1535999,5999,,5999,\r\n");
    EXPECT_EQ(line(*record, 1 + 487'426), "487426,7426,,7426,, \r\n");
    EXPECT_EQ(line(*record, 1'048'574), "1048573,28573,,28573,, \r\n");
}

// A foreign count beyond the arrays: the second block stops at the last sample held.
TEST(RecordCsv, AForeignCountNeverReadsPastTheArrays) {
    const auto record = countingRecord(0xFFFFFFFF);
    const std::size_t second = RecordCapacity % RecordCsvBlockLines; // 206,853
    EXPECT_EQ(line(*record, second), "206852,26852,,26852,,1255426," +
                                         std::to_string(1'255'426 % 30000) + ",," +
                                         std::to_string(1'255'426 % 30000) + ",\r\n");
    EXPECT_EQ(line(*record, second + 1), "206853,26853,,26853,, \r\n");
}

TEST(RecordCsv, WrittenFileIsTheTextAndProgressReachesTheLastLine) {
    TemporaryFolder folder;
    const fs::path path = folder / "RecordFile.csv";
    const auto record = countingRecord(40'000);
    std::vector<std::size_t> progress;
    writeRecordCsv(path.string(), *record, [&](std::size_t lines) { progress.push_back(lines); });
    std::ifstream file(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), wholeCsv(*record));
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GT(progress.size(), 1u) << "a long export reports on its way";
    EXPECT_EQ(progress.back(), 40'001u);
}

TEST(RecordCsv, AFailedWriteNamesTheFileAndLeavesNoHalfFile) {
    TemporaryFolder folder;
    const fs::path path = folder / "missing" / "RecordFile.csv";
    EXPECT_THAT([&] { writeRecordCsv(path.string(), *fiveSamples()); },
                testing::ThrowsMessage<FileError>(testing::HasSubstr(path.string())));
}

} // namespace
