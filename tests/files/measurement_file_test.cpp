/*
 * Checks the binary measurement file. writeMeasurementFile stores the measurement's 2564-byte
 * image least significant byte first. readMeasurementFile loads that image back or throws a
 * FileError that names the file. Measurements are filled with byte patterns from different seeds,
 * so any byte the reader skips or takes from the wrong place shows up when the images are
 * compared. The tests cover the round trip, fixed field offsets, repeatable output, values the
 * format refuses, unreadable and longer files, and a save that breaks down partway.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base/case_names.h"
#include "base/file_image.h"
#include "base/packed_value.h"
#include "base/read_failure_case.h"
#include "base/temporary_folder.h"
#include "files/measurement_file.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using testing::HasSubstr;

// This is the file size: TestTime, the last field checked, starts at 2556 and takes 8 bytes.
constexpr std::size_t ImageSize = 2564;

// Every byte different from its neighbours, so a field read from a shifted offset or a byte
// left out shows; but for the counts and the date, which the format holds within bounds.
SamplingDataType patterned(unsigned seed) {
    SamplingDataType measurement{};
    // The loop below writes through this byte view into the measurement itself.
    auto bytes = recordBytes(measurement);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::byte>(i * 131 + (i >> 8) + seed);
    // These values stay within the bounds the reader checks, unlike the refused cases below, such
    // as a count of 513 or a NaN date.
    measurement.SamplingNumber = std::uint16_t(500 + seed);
    measurement.N = std::uint16_t(100 + seed);
    measurement.TestTime = 46000.25 + seed;
    return measurement;
}

Bytes imageOf(const SamplingDataType& measurement) {
    auto bytes = recordBytes(measurement);
    return Bytes(reinterpret_cast<const unsigned char*>(bytes.data()),
                 reinterpret_cast<const unsigned char*>(bytes.data()) + bytes.size());
}

class MeasurementFileTest : public testing::Test {
protected:
    TemporaryFolder folder_;
    // Declared after folder_, so the folder already exists when this path is built from it.
    fs::path path_ = folder_ / "TestFile.vtm";
};

TEST_F(MeasurementFileTest, SaveThenOpenGivesBackEveryByte) {
    SamplingDataType saved = patterned(1);
    saved.TestTime = 46367.75;
    writeMeasurementFile(path_.string(), saved);

    // Starts from a different pattern, so every byte that ends up matching must have come from the
    // file.
    SamplingDataType opened = patterned(2);
    readMeasurementFile(path_.string(), opened);
    EXPECT_EQ(imageOf(opened), imageOf(saved));
    EXPECT_EQ(valueOf(opened.TestTime), 46367.75);
}

struct Placement {
    const char* field;
    std::size_t offset;
    Bytes bytes; // least significant first
};

TEST_F(MeasurementFileTest, FileIsTheLittleEndianImageWithFieldsInPlace) {
    SamplingDataType measurement = patterned(3);
    measurement.U_rms = -2.5F;
    // Four distinct bytes, so the expected 04 03 02 01 at offset 76 shows the least significant
    // byte stored first.
    measurement.dTime = 0x01020304;
    measurement.Error_code = 0x81;
    measurement.SamplingNumber = 512;
    measurement.u_Sampling[0] = 0x1234;
    measurement.i_Sampling[511] = -2;
    measurement.ZVol[0] = 1.5F;
    measurement.ZAmp[50] = 0.25F;
    measurement.TestTime = 46367.75;
    writeMeasurementFile(path_.string(), measurement);

    Bytes file = fileBytes(path_);
    ASSERT_EQ(file.size(), ImageSize);
    // The float -2.5 is 0xC0200000, so it is expected at offset 0 as 00 00 20 C0.
    const Placement placements[] = {
        {"U_rms", 0, {0x00, 0x00, 0x20, 0xC0}},
        {"dTime", 76, {0x04, 0x03, 0x02, 0x01}},
        {"Error_code", 87, {0x81}},
        {"SamplingNumber", 88, {0x00, 0x02}},
        {"u_Sampling[0]", 100, {0x34, 0x12}},
        {"i_Sampling[511]", 2146, {0xFE, 0xFF}},
        {"ZVol[0]", 2148, {0x00, 0x00, 0xC0, 0x3F}},
        {"ZAmp[50]", 2552, {0x00, 0x00, 0x80, 0x3E}},
        {"TestTime", 2556, {0x00, 0x00, 0x00, 0x00, 0xF8, 0xA3, 0xE6, 0x40}},
    };
    for (const Placement& p : placements) {
        auto start = file.begin() + static_cast<std::ptrdiff_t>(p.offset);
        EXPECT_EQ(Bytes(start, start + static_cast<std::ptrdiff_t>(p.bytes.size())), p.bytes)
            << p.field << " at " << p.offset;
    }
}

TEST_F(MeasurementFileTest, SavingTheSameMeasurementTwiceGivesIdenticalFiles) {
    SamplingDataType measurement = patterned(4);
    fs::path other = folder_ / "Copy.vtm";
    writeMeasurementFile(path_.string(), measurement);
    writeMeasurementFile(other.string(), measurement);
    EXPECT_EQ(fileBytes(path_), fileBytes(other));
    // The file equals the image in memory, with nothing added before, after or between its bytes.
    EXPECT_EQ(fileBytes(path_), imageOf(measurement));
}

// What the format does not allow is refused with a message naming the file and the field,
// the measurement left as it was; the bounds themselves and a measurement never taken are
// allowed.
TEST_F(MeasurementFileTest, AFileTheFormatDoesNotAllowIsRefusedNamingTheField) {
    // Each case changes the written measurement; the read must then refuse the file and name the
    // field, or accept it when the field is empty.
    const struct {
        const char* name;
        void (*change)(SamplingDataType&);
        const char* field; // empty: allowed
    } cases[] = {
        {"SamplesPastTheArrays", [](SamplingDataType& m) { m.SamplingNumber = 513; },
         "SamplingNumber"},
        {"PeriodPastTheArrays", [](SamplingDataType& m) { m.N = 40000; }, "N (samples"},
        {"NoDate", [](SamplingDataType& m) { m.TestTime = std::nan(""); }, "TestTime"},
        {"AfterTheLastDate", [](SamplingDataType& m) { m.TestTime = 1e300; }, "TestTime"},
        {"AtTheBounds", [](SamplingDataType& m) { m.SamplingNumber = m.N = 512; }, ""},
        {"NeverTaken", [](SamplingDataType& m) { m = SamplingDataType{}; }, ""},
    };
    for (const auto& c : cases) {
        SamplingDataType written = patterned(7);
        c.change(written);
        writeMeasurementFile(path_.string(), written);
        // A different pattern, so a refused read that wrote anything at all would change this
        // image.
        SamplingDataType opened = patterned(8);
        const Bytes before = imageOf(opened);
        if (*c.field == '\0') {
            EXPECT_NO_THROW(readMeasurementFile(path_.string(), opened)) << c.name;
            continue;
        }
        try {
            readMeasurementFile(path_.string(), opened);
            ADD_FAILURE() << c.name << " was read";
        } catch (const FileError& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr(path_.string())) << c.name;
            EXPECT_THAT(error.what(), testing::HasSubstr(c.field)) << c.name;
        }
        // A refused read must leave the measurement byte for byte as it was.
        EXPECT_EQ(imageOf(opened), before) << c.name;
    }
}

TEST_F(MeasurementFileTest, LongerFileGivesItsFirstImage) {
    Bytes content = imageOf(patterned(5));
    // Adds 436 bytes of 0xEE after the image, which the read must ignore.
    content.resize(3000, 0xEE);
    putFileBytes(path_, content);

    SamplingDataType opened = patterned(6);
    readMeasurementFile(path_.string(), opened);
    EXPECT_EQ(imageOf(opened), Bytes(content.begin(), content.begin() + ImageSize));
}

class MeasurementFileReadFailure : public MeasurementFileTest,
                                   public testing::WithParamInterface<ReadFailureCase> {};

TEST_P(MeasurementFileReadFailure, ThrowsNamingTheFileAndKeepsTheMeasurement) {
    const ReadFailureCase& c = GetParam();
    c.prepare(path_);
    SamplingDataType measurement = patterned(7);
    const Bytes before = imageOf(measurement);

    try {
        readMeasurementFile(path_.string(), measurement);
        ADD_FAILURE() << "no FileError";
    } catch (const FileError& error) {
        std::string message = error.what();
        EXPECT_THAT(message, HasSubstr(path_.string()));
        // Removing the path first keeps a mention such as 2564 from matching digits inside the
        // path itself.
        message.erase(message.find(path_.string()), path_.string().size());
        for (const std::string& mention : c.mentions)
            EXPECT_THAT(message, HasSubstr(mention));
    }
    EXPECT_EQ(imageOf(measurement), before);
}

INSTANTIATE_TEST_SUITE_P(
    Unreadable, MeasurementFileReadFailure,
    testing::Values(ReadFailureCase{"missing file", [](const fs::path&) {}, {}},
                    ReadFailureCase{"folder in place of the file",
                                    [](const fs::path& path) { fs::create_directory(path); },
                                    {}},
                    ReadFailureCase{"one byte short",
                                    [](const fs::path& path) {
                                        // One byte short, so the message must give both the size
                                        // wanted, 2564, and the size found, 2563.
                                        Bytes image = imageOf(patterned(8));
                                        image.pop_back();
                                        putFileBytes(path, image);
                                    },
                                    {"2564", "2563"}}),
    byWhat);

TEST_F(MeasurementFileTest, FailedSaveKeepsTheOldFile) {
    // A first save gives the test an old file to protect.
    writeMeasurementFile(path_.string(), patterned(9));
    const Bytes old = fileBytes(path_);
    {
        FileSizeLimit limit(1000); // the save breaks down after 1000 of its 2564 bytes
        EXPECT_THAT([&] { writeMeasurementFile(path_.string(), patterned(10)); },
                    testing::ThrowsMessage<FileError>(HasSubstr(path_.string())));
    }
    EXPECT_EQ(fileBytes(path_), old);
    // Only the target file is left in the folder, so the broken save leaves no other file behind.
    EXPECT_EQ(folderEntries(folder_.path()), (std::set<std::string>{"TestFile.vtm"}));
}

} // namespace
