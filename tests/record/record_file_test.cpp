/*
 * Checks that a record element survives a save and reopen byte for byte, and that the file is the
 * element's little-endian image with each field at a fixed offset. It also checks that the
 * format's bounds on count, rate, display count and date are enforced on reading, and that a read
 * failure throws a FileError naming the file while leaving the target element unchanged. It also
 * checks that a failed save keeps the old file. The patterned elements give every byte a value, so
 * a field read from the wrong place, or a byte left unread, makes sameBytes report the first
 * differing offset. Every case writes into its own temporary folder through the RecordFileTest
 * fixture.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "base/case_names.h"
#include "base/file_image.h"
#include "base/read_failure_case.h"
#include "base/temporary_folder.h"
#include "record/record_file.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using testing::HasSubstr;

// The placement table bears this out: the last field, Display_Number, takes two bytes at 9,216,062
// and ends exactly here.
constexpr std::uintmax_t ImageSize = 9'216'064;

// Every byte different from its neighbours, so a field read from a shifted offset or a byte
// left out shows; but for the count, rate, display count and date, which the format holds
// within bounds. The element is far too large for the stack.
std::unique_ptr<RecordFileType> patterned(unsigned seed) {
    auto element = std::make_unique<RecordFileType>();
    auto bytes = recordBytes(*element);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::byte>(i * 131 + (i >> 8) + (i >> 16) + seed);
    RecordDataType& record = element->RecordData;
    // Seed 1 gives 2,048 samples; the formula keeps these bounded fields within what the format
    // allows.
    record.Total_Record_quantity = 1024 * (1 + seed);
    record.Sampling_Rate = 1.0f / 1600;
    record.Display_Number = 256;
    record.RecordDateTime = 46000.5 + seed;
    return element;
}

std::span<const unsigned char> imageOf(const RecordFileType& element) {
    auto bytes = recordBytes(element);
    // The bytes are reinterpreted as unsigned char so they compare directly with the Bytes read
    // from a file.
    return {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
}

// Compares without printing megabytes: a mismatch reports where the bytes first differ.
testing::AssertionResult sameBytes(std::span<const unsigned char> actual,
                                   std::span<const unsigned char> expected) {
    // The size check comes first because the three-iterator std::mismatch assumes expected is at
    // least as long as actual.
    if (actual.size() != expected.size())
        return testing::AssertionFailure()
               << actual.size() << " bytes where " << expected.size() << " were expected";
    auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin());
    if (a != actual.end())
        return testing::AssertionFailure()
               << "first difference at byte " << (a - actual.begin()) << ": "
               << static_cast<int>(*a) << " where " << static_cast<int>(*e) << " was expected";
    return testing::AssertionSuccess();
}

class RecordFileTest : public testing::Test {
protected:
    TemporaryFolder folder_;
    // A fresh folder for each test, so files from one case never reach another.
    fs::path path_ = folder_ / "RecordFile.vtr";
};

struct QuantityCase {
    const char* what;
    std::uint32_t quantity;
};

// gtest prints a parameter through this, so each case shows its description instead of raw bytes.
void PrintTo(const QuantityCase& c, std::ostream* out) {
    *out << c.what;
}

class RecordFileRoundTrip : public RecordFileTest,
                            public testing::WithParamInterface<QuantityCase> {};

// The file holds the whole capacity, however few samples are valid.
TEST_P(RecordFileRoundTrip, SaveThenOpenGivesBackTheWholeImage) {
    auto saved = patterned(1);
    saved->RecordData.Total_Record_quantity = GetParam().quantity;
    // Seeds 1 and 2 differ in every byte, so any byte the read leaves untouched makes the later
    // comparison fail.
    writeRecordFile(path_.string(), *saved);
    // The size is the same for every quantity, including zero samples.
    EXPECT_EQ(fs::file_size(path_), ImageSize);

    auto opened = patterned(2);
    readRecordFile(path_.string(), *opened);
    EXPECT_TRUE(sameBytes(imageOf(*opened), imageOf(*saved)));
}

INSTANTIATE_TEST_SUITE_P(RecordLengths, RecordFileRoundTrip,
                         testing::Values(QuantityCase{"no samples", 0},
                                         QuantityCase{"one packet", PacketSamples},
                                         QuantityCase{"full capacity", RecordCapacity}),
                         byWhat);

struct Placement {
    const char* field;
    std::size_t offset;
    // The expected bytes are compared in file order at the offset.
    Bytes bytes; // least significant first
};

TEST_F(RecordFileTest, FileIsTheLittleEndianImageWithFieldsInPlace) {
    auto element = patterned(3);
    RecordDataType& data = element->RecordData;
    element->data = 1.0;
    data.Total_Record_quantity = RecordCapacity;
    data.Sampling_Rate = 0.25F;
    data.U1Gene = 1.5F;
    data.RecordDateTime = 46367.75;
    data.U1_Sampling[0] = 0x1234;
    // The field label in the table, U1_Sampling[2304000], places this last sample at 4,608,050.
    // Its two bytes end where I1_Sampling[0] begins, at 4,608,052.
    data.U1_Sampling[RecordCapacity - 1] = -2;
    data.I1_Sampling[0] = 0x0A0B;
    data.Point_Start = 0x11223344;
    data.End_Point = 0x0708090A;
    data.Display_Number = 0x5566;
    writeRecordFile(path_.string(), *element);

    Bytes file = fileBytes(path_);
    ASSERT_EQ(file.size(), ImageSize);
    const Placement placements[] = {
        {"data", 0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F}},
        {"Total_Record_quantity", 8, {0x01, 0x28, 0x23, 0x00}},
        {"Sampling_Rate", 12, {0x00, 0x00, 0x80, 0x3E}},
        {"U1Gene", 18, {0x00, 0x00, 0xC0, 0x3F}},
        {"RecordDateTime", 42, {0x00, 0x00, 0x00, 0x00, 0xF8, 0xA3, 0xE6, 0x40}},
        {"U1_Sampling[0]", 50, {0x34, 0x12}},
        {"U1_Sampling[2304000]", 4'608'050, {0xFE, 0xFF}},
        {"I1_Sampling[0]", 4'608'052, {0x0B, 0x0A}},
        {"Point_Start", 9'216'054, {0x44, 0x33, 0x22, 0x11}},
        {"End_Point", 9'216'058, {0x0A, 0x09, 0x08, 0x07}},
        {"Display_Number", 9'216'062, {0x66, 0x55}},
    };
    for (const Placement& p : placements) {
        // The offsets index the file's bytes directly.
        auto start = file.begin() + static_cast<std::ptrdiff_t>(p.offset);
        EXPECT_EQ(Bytes(start, start + static_cast<std::ptrdiff_t>(p.bytes.size())), p.bytes)
            << p.field << " at " << p.offset;
    }
}

// Writing the same element twice must give the same bytes, so the output depends only on the
// element.
TEST_F(RecordFileTest, SavingTheSameElementTwiceGivesIdenticalFiles) {
    auto element = patterned(4);
    fs::path other = folder_ / "Copy.vtr";
    writeRecordFile(path_.string(), *element);
    writeRecordFile(other.string(), *element);
    EXPECT_TRUE(sameBytes(fileBytes(path_), fileBytes(other)));
}

// What the format does not allow is refused with a message naming the file and the field,
// the element left as it was; what the console writes, an empty record among it, is read.
TEST_F(RecordFileTest, AFileTheFormatDoesNotAllowIsRefusedNamingTheField) {
    using Change = void (*)(RecordDataType&);
    const struct {
        const char* name;
        Change change;
        const char* field; // empty: allowed
    } cases[] = {
        {"SamplesPastTheArrays", [](RecordDataType& r) { r.Total_Record_quantity = 3595964338u; },
         "Total_Record_quantity"},
        {"AnIntervalOfNoRate", [](RecordDataType& r) { r.Sampling_Rate = 0.001f; },
         "Sampling_Rate"},
        {"NoIntervalWithSamples", [](RecordDataType& r) { r.Sampling_Rate = 0; }, "Sampling_Rate"},
        {"ADisplayCountOfNoZoom", [](RecordDataType& r) { r.Display_Number = 300; },
         "Display_Number"},
        {"NoDate", [](RecordDataType& r) { r.RecordDateTime = -1e12; }, "RecordDateTime"},
        {"EveryRate",
         [](RecordDataType& r) {
             r.Sampling_Rate = float(1.0 / 32 / 50); // as a recording plans it
             r.Display_Number = 512;
             r.Total_Record_quantity = RecordCapacity;
         },
         ""},
        {"NeverRecorded",
         [](RecordDataType& r) {
             r = RecordDataType{};
             r.Display_Number = 256;
         },
         ""},
    };
    // Each case writes a patterned(9) element after its change, then reads it back into a
    // patterned(10) element.
    for (const auto& c : cases) {
        auto written = patterned(9);
        c.change(written->RecordData);
        writeRecordFile(path_.string(), *written);
        auto opened = patterned(10);
        // A second patterned(10) element serves as the untouched reference for a refused read.
        const auto before = patterned(10);
        // An empty field name marks a file the format allows, so the read must succeed and nothing
        // more is checked.
        if (*c.field == '\0') {
            EXPECT_NO_THROW(readRecordFile(path_.string(), *opened)) << c.name;
            continue;
        }
        try {
            readRecordFile(path_.string(), *opened);
            ADD_FAILURE() << c.name << " was read";
        } catch (const FileError& error) {
            // The message must name both the path and the field that was refused.
            EXPECT_THAT(error.what(), testing::HasSubstr(path_.string())) << c.name;
            EXPECT_THAT(error.what(), testing::HasSubstr(c.field)) << c.name;
        }
        // A refused read must leave every byte of the target as it was before the read.
        EXPECT_TRUE(sameBytes(imageOf(*opened), imageOf(*before))) << c.name;
    }
}

TEST_F(RecordFileTest, LongerFileGivesItsFirstImage) {
    auto written = patterned(5);
    Bytes content(imageOf(*written).begin(), imageOf(*written).end());
    // 64 bytes of 0xEE follow the image. The read must take only the first ImageSize bytes and
    // ignore the rest.
    content.resize(ImageSize + 64, 0xEE);
    putFileBytes(path_, content);

    auto opened = patterned(6);
    readRecordFile(path_.string(), *opened);
    EXPECT_TRUE(sameBytes(imageOf(*opened), imageOf(*written)));
}

class RecordFileReadFailure : public RecordFileTest,
                              public testing::WithParamInterface<ReadFailureCase> {};

TEST_P(RecordFileReadFailure, ThrowsNamingTheFileAndKeepsTheElement) {
    const ReadFailureCase& c = GetParam();
    c.prepare(path_);
    auto element = patterned(7);
    // The element's bytes are copied before the read, so the comparison afterwards sees any
    // partial overwrite.
    const Bytes before(imageOf(*element).begin(), imageOf(*element).end());

    try {
        readRecordFile(path_.string(), *element);
        ADD_FAILURE() << "no FileError";
    } catch (const FileError& error) {
        std::string message = error.what();
        EXPECT_THAT(message, HasSubstr(path_.string()));
        // The path is removed first, so a mention such as a byte count cannot be matched by digits
        // inside the folder name.
        message.erase(message.find(path_.string()), path_.string().size());
        for (const std::string& mention : c.mentions)
            EXPECT_THAT(message, HasSubstr(mention));
    }
    EXPECT_TRUE(sameBytes(imageOf(*element), before));
}

INSTANTIATE_TEST_SUITE_P(
    Unreadable, RecordFileReadFailure,
    testing::Values(ReadFailureCase{"missing file", [](const fs::path&) {}, {}},
                    ReadFailureCase{"folder in place of the file",
                                    [](const fs::path& path) { fs::create_directory(path); },
                                    {}},
                    // A sparse file: all zeros, unlike the element it must not overwrite.
                    ReadFailureCase{"one byte short",
                                    [](const fs::path& path) {
                                        putFileBytes(path, Bytes{});
                                        // 9,216,063 bytes, one short. The expected mentions are
                                        // the needed size and the size found.
                                        fs::resize_file(path, ImageSize - 1);
                                    },
                                    {"9216064", "9216063"}}),
    byWhat);

TEST_F(RecordFileTest, FailedSaveKeepsTheOldFile) {
    const Bytes old = {'o', 'l', 'd'};
    putFileBytes(path_, old);
    {
        // The limit applies only inside this block and is lifted before the old file is checked.
        FileSizeLimit limit(1 << 20); // the save breaks down after its first megabyte
        EXPECT_THAT([&] { writeRecordFile(path_.string(), *patterned(8)); },
                    testing::ThrowsMessage<FileError>(HasSubstr(path_.string())));
    }
    EXPECT_EQ(fileBytes(path_), old);
    // Only the original name is left in the folder, so the failed save leaves no extra file
    // behind.
    EXPECT_EQ(folderEntries(folder_.path()), (std::set<std::string>{"RecordFile.vtr"}));
}

} // namespace
