/*
 * Tests reading a file into a fixed-size byte buffer and writing bytes so that a file is replaced
 * whole or not at all. Every fixture test gets a new FileImageTest and so a new TemporaryFolder,
 * builds the starting state with putFileBytes, then checks the file's bytes and the folder's
 * entries, the latter catching any temporary file left behind. Read failures must throw FileError
 * naming the path and leave the target untouched; writes must keep permission bits and symbolic
 * links, fail without harm, and AtomicFile must change nothing until commit.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/case_names.h"
#include "base/file_image.h"
#include "base/temporary_folder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using testing::HasSubstr;

// --- withExtension ---

struct ExtensionCase {
    const char* name;
    const char* extension;
    const char* expected;
};

void PrintTo(const ExtensionCase& c, std::ostream* out) {
    *out << '"' << c.name << "\" + \"" << c.extension << '"';
}

// The name with its points as '_', then the extension: "run_vtr_With_vtr", "Empty_With_vtr".
std::string extensionCaseName(const testing::TestParamInfo<ExtensionCase>& info) {
    // An empty name becomes "Empty", since GoogleTest rejects an empty parameter name.
    std::string name = *info.param.name == '\0' ? "Empty" : info.param.name;
    // A leading point would turn into a leading '_' after the replacement below; the prefix gives
    // "Point_vtr_With_vtr" instead.
    if (name.starts_with('.'))
        name = "Point" + name;
    name += "_With" + std::string(info.param.extension);
    // GoogleTest accepts only letters, digits and '_' in parameter names; the letter case is kept,
    // so "run.Vtr" and "run.VTR" still get distinct names.
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

class WithExtension : public testing::TestWithParam<ExtensionCase> {};

// The cases give the rule: a name whose last suffix is the extension in any letter case is kept as
// it is, otherwise the extension is appended in lower case, so "table" with ".CSV" gives
// "table.csv" while "a.vtr.bak" and "x.vtrx" both gain ".vtr".
TEST_P(WithExtension, AppendsTheExtensionUnlessTheNameEndsWithIt) {
    const ExtensionCase& c = GetParam();
    EXPECT_EQ(withExtension(c.name, c.extension), c.expected);
}

INSTANTIATE_TEST_SUITE_P(ExtensionNames, WithExtension,
                         testing::Values(ExtensionCase{"run.vtr", ".vtr", "run.vtr"},
                                         ExtensionCase{"run.Vtr", ".vtr", "run.Vtr"},
                                         ExtensionCase{"run.VTR", ".vtr", "run.VTR"},
                                         ExtensionCase{".vtr", ".vtr", ".vtr"},
                                         ExtensionCase{"run", ".vtr", "run.vtr"},
                                         ExtensionCase{"x.vtrx", ".vtr", "x.vtrx.vtr"},
                                         ExtensionCase{"xvtr", ".vtr", "xvtr.vtr"},
                                         ExtensionCase{"a.vtr.bak", ".vtr", "a.vtr.bak.vtr"},
                                         ExtensionCase{"run.vtm", ".vtr", "run.vtm.vtr"},
                                         ExtensionCase{"ab", ".vtr", "ab.vtr"},
                                         ExtensionCase{"", ".vtr", ".vtr"},
                                         ExtensionCase{"table", ".CSV", "table.csv"},
                                         ExtensionCase{"table.Csv", ".CSV", "table.Csv"}),
                         extensionCaseName);

// --- reading ---

// The message with the file's name taken out, so numbers are not found inside the name.
std::string withoutPath(std::string message, const std::string& path) {
    // Only the first occurrence is erased; a message without the path comes back unchanged.
    if (auto at = message.find(path); at != std::string::npos)
        message.erase(at, path.size());
    return message;
}

class FileImageTest : public testing::Test {
protected:
    // Files are made below this folder through operator/ and its entries are listed through
    // path().
    TemporaryFolder folder_;
};

// One way a read can fail: prepare leaves the path in that state and mentions lists the texts the
// message must hold outside the path.
struct ReadFailureCase {
    const char* what;
    std::function<void(const fs::path&)> prepare; // leaves the thing that cannot be read
    std::vector<std::string> mentions;            // besides the file's name
};

void PrintTo(const ReadFailureCase& c, std::ostream* out) {
    *out << c.what;
}

class FileImageReadFailure : public FileImageTest,
                             public testing::WithParamInterface<ReadFailureCase> {};

// The buffer size every read failure asks for; the "one byte short" case writes ImageSize - 1
// bytes, so its message must name both 300 and 299.
constexpr std::size_t ImageSize = 300;

TEST_P(FileImageReadFailure, ThrowsNamingTheFileAndLeavesTheTargetAlone) {
    const ReadFailureCase& c = GetParam();
    fs::path path = folder_ / "image.bin";
    c.prepare(path);
    std::array<std::byte, ImageSize> target;
    // A fill pattern rather than zeros, so any byte a failed read put into the target shows in the
    // comparison at the end.
    target.fill(std::byte{0x5A});
    const std::array<std::byte, ImageSize> before = target;

    try {
        readFileImage(path.string(), target);
        // Reached only when readFileImage returns normally; the target is still compared
        // afterwards.
        ADD_FAILURE() << "no FileError";
    } catch (const FileError& error) {
        EXPECT_THAT(error.what(), HasSubstr(path.string()));
        for (const std::string& mention : c.mentions)
            EXPECT_THAT(withoutPath(error.what(), path.string()), HasSubstr(mention));
    }
    EXPECT_EQ(target, before);
}

// The empty file's " 0 " carries blanks so that the "0" inside "300" cannot satisfy it; the
// missing-file and folder cases check only that the path is named.
INSTANTIATE_TEST_SUITE_P(
    Unreadable, FileImageReadFailure,
    testing::Values(ReadFailureCase{"missing file", [](const fs::path&) {}, {}},
                    ReadFailureCase{"folder in place of the file",
                                    [](const fs::path& path) { fs::create_directory(path); },
                                    {}},
                    ReadFailureCase{"empty file",
                                    [](const fs::path& path) { putFileBytes(path, Bytes{}); },
                                    {"300", " 0 "}},
                    ReadFailureCase{"one byte short",
                                    [](const fs::path& path) {
                                        putFileBytes(path, Bytes(ImageSize - 1, 0xC3));
                                    },
                                    {"300", "299"}}),
    byWhat);

TEST_F(FileImageTest, LongerFileGivesItsFirstBytes) {
    // One hundred bytes more than the target. The values i * 7 + 1 wrap at 256 and differ by 7
    // from byte to byte, so a read starting at any later offset within these 400 bytes would not
    // match the first 300.
    Bytes content(ImageSize + 100);
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<unsigned char>(i * 7 + 1);
    putFileBytes(folder_ / "image.bin", content);

    std::array<unsigned char, ImageSize> target{};
    // The target is unsigned char, viewed as writable std::byte so it fits readFileImage's span.
    readFileImage((folder_ / "image.bin").string(), std::as_writable_bytes(std::span(target)));
    EXPECT_TRUE(std::equal(target.begin(), target.end(), content.begin()));
}

// --- writing ---

std::span<const std::byte> asBytes(const Bytes& bytes) {
    return std::as_bytes(std::span(bytes));
}

// Holds a zero byte, 0xFF, a CR LF pair and 0x1A, which a text-mode or zero-terminated write could
// alter or cut short.
const Bytes NewContent = {'n', 'e', 'w', 0x00, 0xFF, 0x0D, 0x0A, 0x1A};
// A hundred bytes against NewContent's eight, so any tail of the old file left after a write fails
// the comparison.
const Bytes OldContent(100, 'o');

TEST_F(FileImageTest, WriteCreatesTheFileAndLeavesNothingElse) {
    fs::path path = folder_ / "image.bin";
    writeFileAtomically(path.string(), asBytes(NewContent));
    EXPECT_EQ(fileBytes(path), NewContent);
    // Exactly one entry means no temporary file stayed in the folder.
    EXPECT_EQ(folderEntries(folder_.path()), (std::set<std::string>{"image.bin"}));
}

TEST_F(FileImageTest, WriteReplacesTheWholeOfALongerFile) {
    fs::path path = folder_ / "image.bin";
    putFileBytes(path, OldContent);
    writeFileAtomically(path.string(), asBytes(NewContent));
    EXPECT_EQ(fileBytes(path), NewContent);
    EXPECT_EQ(folderEntries(folder_.path()), (std::set<std::string>{"image.bin"}));
}

TEST_F(FileImageTest, WriteKeepsThePermissionBitsOfTheOldFile) {
    // Group bits taken away and an "others" bit added, unlike what any usual umask gives.
    constexpr auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read |
                          fs::perms::others_write;
    fs::path path = folder_ / "image.bin";
    putFileBytes(path, OldContent);
    // The mode is set after the file exists, so only this explicit setting decides it.
    fs::permissions(path, mode);
    writeFileAtomically(path.string(), asBytes(NewContent));
    EXPECT_EQ(fileBytes(path), NewContent);
    // A replacement that took fresh default bits would fail here even with the right content.
    EXPECT_EQ(fs::status(path).permissions(), mode);
}

// A chain of symbolic links below folder_ ending at data/real.bin, which may or may not exist
// before the write.
struct LinkCase {
    const char* what;
    std::vector<std::pair<fs::path, fs::path>> links; // link, then its text; written via the first
    bool realFileExists;                              // folder_/data/real.bin
};

void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.what;
}

class FileImageLinkedWrite : public FileImageTest, public testing::WithParamInterface<LinkCase> {};

TEST_P(FileImageLinkedWrite, ReplacesTheLinkedFileAndKeepsTheLinks) {
    const LinkCase& c = GetParam();
    fs::create_directory(folder_ / "data");
    fs::create_directory(folder_ / "links");
    fs::path real = folder_ / "data" / "real.bin";
    if (c.realFileExists)
        putFileBytes(real, OldContent);
    std::set<std::string> linkNames;
    // Each link is made with its text as given, so relative texts resolve from the link's own
    // folder, as "../data/real.bin" does from links/.
    for (const auto& [link, text] : c.links) {
        fs::create_symlink(text, folder_ / link);
        linkNames.insert(link.filename().string());
    }

    // The write goes through the first link of the chain, never naming the real file.
    writeFileAtomically((folder_ / c.links.front().first).string(), asBytes(NewContent));

    for (const auto& [link, text] : c.links) {
        // Each link must survive as a link with its text unchanged, not be turned into a regular
        // file.
        EXPECT_TRUE(fs::is_symlink(folder_ / link)) << link;
        EXPECT_EQ(fs::read_symlink(folder_ / link), text);
    }
    // The real file holds the new bytes, also in the case where it did not exist before.
    EXPECT_EQ(fileBytes(real), NewContent);
    // data must hold only real.bin and links only the link names, so no temporary file stays in
    // either folder.
    EXPECT_EQ(folderEntries(folder_ / "data"), (std::set<std::string>{"real.bin"}));
    EXPECT_EQ(folderEntries(folder_ / "links"), linkNames);
}

// In "link to a link" a.bin points to b.bin in its own folder, and b.bin points on to the real
// file.
INSTANTIATE_TEST_SUITE_P(
    SymbolicLinks, FileImageLinkedWrite,
    testing::Values(
        LinkCase{"link into another folder", {{"links/a.bin", "../data/real.bin"}}, true},
        LinkCase{"link to a file not there yet", {{"links/a.bin", "../data/real.bin"}}, false},
        LinkCase{"link to a link",
                 {{"links/a.bin", "b.bin"}, {"links/b.bin", "../data/real.bin"}},
                 true}),
    byWhat);

TEST_F(FileImageTest, WriteIntoAMissingFolderThrowsNamingTheFile) {
    fs::path path = folder_ / "gone" / "image.bin";
    EXPECT_THAT([&] { writeFileAtomically(path.string(), asBytes(NewContent)); },
                testing::ThrowsMessage<FileError>(HasSubstr(path.string())));
    // Nothing is created, neither the file nor the missing folder.
    EXPECT_TRUE(folderEntries(folder_.path()).empty());
}

// A write that breaks down halfway must neither have touched the old file nor leave its
// temporary file behind.
TEST_F(FileImageTest, WriteFailingHalfwayKeepsTheOldFile) {
    fs::path path = folder_ / "image.bin";
    putFileBytes(path, OldContent);
    Bytes large(4096, 0xAB);
    {
        // 4096 bytes against a limit of 1000 makes the write break down partway; the braces end
        // the limit's scope before the checks below.
        FileSizeLimit limit(1000);
        EXPECT_THAT([&] { writeFileAtomically(path.string(), asBytes(large)); },
                    testing::ThrowsMessage<FileError>(HasSubstr(path.string())));
    }
    // The old hundred bytes are intact and the folder holds no temporary file.
    EXPECT_EQ(fileBytes(path), OldContent);
    EXPECT_EQ(folderEntries(folder_.path()), (std::set<std::string>{"image.bin"}));
}

TEST_F(FileImageTest, WriteOverAFolderThrowsAndLeavesTheFolderAlone) {
    fs::path path = folder_ / "image.bin";
    // A folder with a file inside stands at the target path.
    fs::create_directory(path);
    putFileBytes(path / "inside", OldContent);
    EXPECT_THAT([&] { writeFileAtomically(path.string(), asBytes(NewContent)); },
                testing::ThrowsMessage<FileError>(HasSubstr(path.string())));
    // The folder and what it holds are untouched by the failed write.
    EXPECT_EQ(fileBytes(path / "inside"), OldContent);
    EXPECT_EQ(folderEntries(folder_.path()), (std::set<std::string>{"image.bin"}));
}

// A file written in pieces replaces the old one only once it is committed; a writer given
// up before (an export that failed halfway) leaves the old file and no temporary file.
TEST_F(FileImageTest, AFileWrittenInPiecesReplacesTheOldOneOnlyWhenCommitted) {
    fs::path path = folder_ / "export.csv";
    putFileBytes(path, OldContent);
    {
        // Destroyed at the closing brace without commit, which must give up the write.
        AtomicFile file(path.string());
        file.write("N,");
        file.write(asBytes(NewContent));
        EXPECT_EQ(fileBytes(path), OldContent) << "not committed yet";
    }
    EXPECT_EQ(fileBytes(path), OldContent);
    EXPECT_EQ(folderEntries(folder_.path()), (std::set<std::string>{"export.csv"}));

    AtomicFile file(path.string());
    file.write("N,");
    file.write(asBytes(NewContent));
    // Only now does the file change, holding all pieces in the order written.
    file.commit();
    Bytes expected = {'N', ','};
    expected.insert(expected.end(), NewContent.begin(), NewContent.end());
    EXPECT_EQ(fileBytes(path), expected);
    EXPECT_EQ(folderEntries(folder_.path()), (std::set<std::string>{"export.csv"}));
    EXPECT_THROW(file.write("more"), FileError) << "a committed file takes no more";
}

} // namespace
