/*
 * Tests IniDocument, which reads and edits INI text held in memory, and IniFile, which does the
 * same reads and edits on a file. Reads match section and key names without regard to letter case
 * or surrounding blanks and fall back to the caller's default; integer reads accept only decimal
 * text in the 32-bit range. Edits must change or add one key and keep every other byte, line-end
 * style and byte-order mark included, and any value written must read back identically. The file
 * tests show IniFile rereading the file before each write, replacing it only when the write
 * succeeds and never creating it when only reading.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

#include "base/case_names.h"
#include "base/file_image.h"
#include "base/ini_store.h"

namespace {

using namespace std::string_literals;

// A default no case's value equals, so a lookup that fell back is told apart from one that found
// an empty value.
const std::string Missing = "<default>";

// A settings file as people leave it after hand edits: comments, blank lines, odd spacing.
const std::string SysSet = "; Voltrane settings\n"
                           "[Communication]\n"
                           "Port=/dev/ttyUSB0\n"
                           "  Address = 1\n"
                           "Baud_Rate=9600\n"
                           "\n"
                           "[Display]\n"
                           "Voltage_Waveform = 1\n"
                           "# kept for older consoles\n"
                           "Legacy=yes\n"
                           "; end of the display options\n"
                           "\n"
                           "\n"
                           "[Language]\n"
                           "Current=English\n";

// --- reading ---

struct ReadCase {
    const char* what;
    std::string text;
    const char* section;
    const char* key;
    std::string expected;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.what;
}

// Each case gives a text, the section and key to ask for, and the expected result.
class IniDocumentRead : public testing::TestWithParam<ReadCase> {};

TEST_P(IniDocumentRead, FindsTheValueOrFallsBackToTheDefault) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(IniDocument(c.text).readString(c.section, c.key, Missing), c.expected) << c.what;
}

// Within a section the first line with the key wins and lines without '=' are skipped; of two
// sections with one name only the first is searched, so "j" under the second [S] is not found.
// Keys above the first header belong to no section and cannot be reached even with an empty
// section name, and a header lacking ']' starts nothing, so the keys after it stay in the section
// before it.
INSTANTIATE_TEST_SUITE_P(
    IniLookup, IniDocumentRead,
    testing::Values(
        ReadCase{"empty text", "", "Display", "Voltage_Waveform", Missing},
        ReadCase{"missing section", SysSet, "Record", "Port", Missing},
        ReadCase{"missing key", SysSet, "Display", "Port", Missing},
        ReadCase{"key of another section", "[a]\n[b]\nk=1\n", "a", "k", Missing},
        ReadCase{"plain", SysSet, "Communication", "Baud_Rate", "9600"},
        ReadCase{"last section", SysSet, "Language", "Current", "English"},
        ReadCase{"names in another case", SysSet, "DISPLAY", "voltage_WAVEFORM", "1"},
        ReadCase{"blanks in the file", " \t[ Display ]\t\n \tVoltage_Waveform \t= \t1 \t\n",
                 "Display", "Voltage_Waveform", "1"},
        ReadCase{"caller names with trailing blanks", SysSet, "Display ", "Voltage_Waveform ", "1"},
        ReadCase{"caller names with blanks on both sides", "[Record]\nSaved_to_instrument=0\n",
                 "\tRecord ", " Saved_to_instrument  ", "0"},
        ReadCase{"empty value is a value", "[s]\nk=\n", "s", "k", ""},
        ReadCase{"double quotes keep blanks", "[s]\nk = \"  a b  \" \n", "s", "k", "  a b  "},
        ReadCase{"single quotes", "[s]\nk='x'\n", "s", "k", "x"},
        ReadCase{"quotes that do not pair", "[s]\nk=\"x'\n", "s", "k", "\"x'"},
        ReadCase{"a lone quote", "[s]\nk=\"\n", "s", "k", "\""},
        ReadCase{"only the outer pair goes", "[s]\nk=\"\"x\"\"\n", "s", "k", "\"x\""},
        ReadCase{"'=' inside the value", "[s]\nk=a=b\n", "s", "k", "a=b"},
        ReadCase{"';' inside the value", "[s]\nk=1 ; note\n", "s", "k", "1 ; note"},
        ReadCase{"';' comment", "[s]\n;k=1\n", "s", "k", Missing},
        ReadCase{"'#' comment", "[s]\n  #k=1\n", "s", "k", Missing},
        ReadCase{"byte-order mark", "\xEF\xBB\xBF[s]\nk=1\n", "s", "k", "1"},
        ReadCase{"CRLF line ends", "[s]\r\nk=1\r\nj=2\r\n", "s", "k", "1"},
        ReadCase{"last line without a line end", "[s]\nk=1", "s", "k", "1"},
        ReadCase{"garbage bytes",
                 "\x00\xFF\xFE junk\n[s]\n\x80\x81\n\xC3=\x00\n\x01\x02 \x7F\nk=v\n"s, "s", "k",
                 "v"},
        ReadCase{"UTF-8 value", "[s]\nk=\xC3\xA9t\xC3\xA9\n", "s", "k", "\xC3\xA9t\xC3\xA9"},
        ReadCase{"lines without '='", "[s]\nk\nsome text\nk=2\n", "s", "k", "2"},
        ReadCase{"duplicate key: the first wins", "[s]\nk=1\nK=2\n", "s", "k", "1"},
        ReadCase{"duplicate section: the first is the one", "[s]\nk=1\n[S]\nj=2\n", "s", "j",
                 Missing},
        ReadCase{"keys before any section", "k=1\n[s]\n", "", "k", Missing},
        ReadCase{"keys before any section are not the first section's", "k=1\n[s]\n", "s", "k",
                 Missing},
        ReadCase{"header without ']' is ignored", "[s]\n[broken\nk=1\n", "s", "k", "1"},
        ReadCase{"header without ']' names no section", "[s]\n[broken\nk=1\n", "[broken", "k",
                 Missing},
        ReadCase{"text after ']' is ignored", "[s] ; note\nk=1\n", "s", "k", "1"}),
    byWhat);

struct IntegerCase {
    const char* text;
    std::int32_t expected;
};

void PrintTo(const IntegerCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

// The text spelled out: "Text_Plus_42", "Text_Blank_Blank_13_Tab", "Text_Empty".
std::string integerTextName(const testing::TestParamInfo<IntegerCase>& info) {
    return "Text_" + textName(info.param.text);
}

// -7 is no good case's result, so a text wrongly rejected shows up as -7 rather than as a
// plausible number.
constexpr std::int32_t DefaultInteger = -7;

class IniDocumentInteger : public testing::TestWithParam<IntegerCase> {};

TEST_P(IniDocumentInteger, ParsesDecimalThirtyTwoBitTextOnly) {
    const IntegerCase& c = GetParam();
    // The text becomes the value of k, so the trimming and quote rules of readString apply first:
    // "  13\t" gives 13 and "\"5\"" gives 5, but "\" 5\"" keeps its blank inside the quotes and is
    // rejected.
    IniDocument document("[s]\nk=" + std::string(c.text) + "\n");
    EXPECT_EQ(document.readInteger("s", "k", DefaultInteger), c.expected) << c.text;
}

// -2147483647 - 1 spells the lowest int32, since 2147483648 alone does not fit in int and its
// negation would have a wider type.
INSTANTIATE_TEST_SUITE_P(IniGoodTexts, IniDocumentInteger,
                         testing::Values(IntegerCase{"42", 42}, IntegerCase{"+42", 42},
                                         IntegerCase{"-42", -42}, IntegerCase{"0", 0},
                                         IntegerCase{"-0", 0}, IntegerCase{"007", 7},
                                         IntegerCase{"  13\t", 13}, IntegerCase{"\"5\"", 5},
                                         IntegerCase{"2147483647", 2147483647},
                                         IntegerCase{"-2147483648", -2147483647 - 1}),
                         integerTextName);

// Any text other than an optional single sign followed by decimal digits within the int32 range
// gives the default: a sign alone, two signs, one past either end, hex, fractions, exponents and
// trailing letters alike.
INSTANTIATE_TEST_SUITE_P(
    IniBadTexts, IniDocumentInteger,
    testing::Values(IntegerCase{"", DefaultInteger}, IntegerCase{"+", DefaultInteger},
                    IntegerCase{"-", DefaultInteger}, IntegerCase{"+-1", DefaultInteger},
                    IntegerCase{"--1", DefaultInteger}, IntegerCase{"2147483648", DefaultInteger},
                    IntegerCase{"-2147483649", DefaultInteger},
                    IntegerCase{"99999999999", DefaultInteger},
                    IntegerCase{"12abc", DefaultInteger}, IntegerCase{"1.5", DefaultInteger},
                    IntegerCase{"0x10", DefaultInteger}, IntegerCase{"1e3", DefaultInteger},
                    IntegerCase{"1 2", DefaultInteger}, IntegerCase{"\" 5\"", DefaultInteger},
                    IntegerCase{"abc", DefaultInteger}),
    integerTextName);

TEST(IniDocumentIntegerDefault, MissingKeyGivesTheDefault) {
    // A missing key gives whatever default the caller passes, here 99.
    EXPECT_EQ(IniDocument("[s]\nk=1\n").readInteger("s", "j", 99), 99);
}

// --- writing ---

struct WriteCase {
    // One edit: the text before, the section, key and value written, and the whole text expected
    // after.
    const char* what;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

void PrintTo(const WriteCase& c, std::ostream* out) {
    *out << c.what;
}

class IniDocumentWrite : public testing::TestWithParam<WriteCase> {};

// The whole text is compared, so any byte moved or lost outside the edited line fails.
TEST_P(IniDocumentWrite, ChangesOneKeyAndKeepsEveryOtherByte) {
    const WriteCase& c = GetParam();
    IniDocument document(c.before);
    // Values that would not read back plainly are quoted: leading blanks, or a value already in
    // quotes, get a double-quote pair, and each CR or LF becomes one blank.
    document.writeString(c.section, c.key, c.value);
    EXPECT_EQ(document.text(), c.after) << c.what;
}

// An existing key's value is replaced in place and its line keeps the file's spelling and spacing;
// a new key goes right after the section's last key line, before comments and blank lines that
// follow, and a new section is appended at the end with the caller's names trimmed. New lines take
// the first line's line end, and a last line lacking one gets it before anything is added.
INSTANTIATE_TEST_SUITE_P(
    IniEdits, IniDocumentWrite,
    testing::Values(
        WriteCase{"existing key, file spelling and spacing kept", SysSet, "display ",
                  "VOLTAGE_WAVEFORM ", "0",
                  "; Voltrane settings\n"
                  "[Communication]\n"
                  "Port=/dev/ttyUSB0\n"
                  "  Address = 1\n"
                  "Baud_Rate=9600\n"
                  "\n"
                  "[Display]\n"
                  "Voltage_Waveform = 0\n"
                  "# kept for older consoles\n"
                  "Legacy=yes\n"
                  "; end of the display options\n"
                  "\n"
                  "\n"
                  "[Language]\n"
                  "Current=English\n"},
        WriteCase{"new key after the section's last key", SysSet, "Display", "Harmonics", "1",
                  "; Voltrane settings\n"
                  "[Communication]\n"
                  "Port=/dev/ttyUSB0\n"
                  "  Address = 1\n"
                  "Baud_Rate=9600\n"
                  "\n"
                  "[Display]\n"
                  "Voltage_Waveform = 1\n"
                  "# kept for older consoles\n"
                  "Legacy=yes\n"
                  "Harmonics=1\n"
                  "; end of the display options\n"
                  "\n"
                  "\n"
                  "[Language]\n"
                  "Current=English\n"},
        WriteCase{"new section at the end", SysSet, " Record ", " Saved_to_instrument  ", "1",
                  SysSet + "[Record]\nSaved_to_instrument=1\n"},
        WriteCase{"empty text", "", "s", "k", "v", "[s]\nk=v\n"},
        WriteCase{"section without keys", "[s]\n\n[t]\n", "s", "k", "v", "[s]\nk=v\n\n[t]\n"},
        WriteCase{"last line without a line end", "[s]\nj=1", "s", "k", "v", "[s]\nj=1\nk=v\n"},
        WriteCase{"CRLF file gets CRLF lines", "[s]\r\nj=1\r\n", "s", "k", "v",
                  "[s]\r\nj=1\r\nk=v\r\n"},
        WriteCase{"CRLF file, new section", "[s]\r\nj=1", "t", "k", "v",
                  "[s]\r\nj=1\r\n[t]\r\nk=v\r\n"},
        WriteCase{"first line decides the line-end style", "[s]\nj=1\r\n", "s", "k", "v",
                  "[s]\nj=1\r\nk=v\n"},
        WriteCase{"byte-order mark kept", "\xEF\xBB\xBF[s]\nk=1\n", "s", "k", "2",
                  "\xEF\xBB\xBF[s]\nk=2\n"},
        WriteCase{"byte-order mark only", "\xEF\xBB\xBF", "s", "k", "v", "\xEF\xBB\xBF[s]\nk=v\n"},
        WriteCase{"duplicate key: the first changes", "[s]\nk=1\nk=2\n", "s", "k", "3",
                  "[s]\nk=3\nk=2\n"},
        WriteCase{"duplicate section: the first changes", "[s]\nj=1\n[s]\nk=2\n", "s", "k", "3",
                  "[s]\nj=1\nk=3\n[s]\nk=2\n"},
        WriteCase{"keys before any section stay", "k=1\n[s]\n", "s", "k", "2", "k=1\n[s]\nk=2\n"},
        WriteCase{"comment that looks like the key stays", "[s]\n;k=1\n", "s", "k", "2",
                  "[s]\nk=2\n;k=1\n"},
        WriteCase{"garbage kept byte for byte", "[s]\n\x00\xFF\n\x80=\x81\nk=1\n"s, "s", "k", "2",
                  "[s]\n\x00\xFF\n\x80=\x81\nk=2\n"s},
        WriteCase{"leading blanks quoted", "[s]\nk=1\n", "s", "k", "  x", "[s]\nk=\"  x\"\n"},
        WriteCase{"value in its own quotes quoted again", "[s]\n", "s", "k", "'x'",
                  "[s]\nk=\"'x'\"\n"},
        WriteCase{"line break becomes a blank", "[s]\n", "s", "k", "a\r\nb", "[s]\nk=a  b\n"}),
    byWhat);

// Each parameter is a value that must come back unchanged after being written.
class IniDocumentRoundTrip : public testing::TestWithParam<std::string> {};

TEST_P(IniDocumentRoundTrip, NewKeyReadsBackIdentically) {
    // A section with no keys yet, so the value is written on a newly added line.
    IniDocument document("[s]\n");
    document.writeString("s", "k", GetParam());
    // A new document parses text(), so the check goes through the written bytes rather than state
    // kept by the writer.
    EXPECT_EQ(IniDocument(document.text()).readString("s", "k", Missing), GetParam());
}

TEST_P(IniDocumentRoundTrip, ChangedKeyReadsBackIdentically) {
    // The old value is quoted with blanks around '=', so the replacement must take out a quoted
    // value; j checks that the line below stays intact.
    IniDocument document("[s]\nk = \"old\"\nj=1\n");
    document.writeString("s", "k", GetParam());
    IniDocument reread(document.text());
    EXPECT_EQ(reread.readString("s", "k", Missing), GetParam());
    EXPECT_EQ(reread.readString("s", "j", Missing), "1");
}

// The value spelled out: "Blank_Blank_leading", "a_Equals_b", "Empty".
std::string roundTripName(const testing::TestParamInfo<std::string>& info) {
    return textName(info.param);
}

// Values that look like quotes, comments, headers or assignments, blanks at either end, and a zero
// byte, which the s suffix keeps by stopping the literal from ending there.
INSTANTIATE_TEST_SUITE_P(IniValues, IniDocumentRoundTrip,
                         testing::Values("", "plain", "  leading", "trailing  ", "\ttabs\t", " ",
                                         "\"double\"", "'single'", "\"\"", "\"", "'x\"", "\"x\" ",
                                         "a=b", "; not a comment", "[not a section]",
                                         "zero\0byte"s),
                         roundTripName);

TEST(IniDocumentInjection, LineBreaksInValuesAndNamesStartNoLine) {
    IniDocument document("[s]\nk=1\n");
    // Each CR or LF in a value becomes one blank, so no line break reaches the text to start a
    // header or key.
    document.writeString("s", "k", "2\n[evil]\nx=3");
    // Section and key names get the same treatment as the value.
    document.writeString("t\nu", "j\r\n[other]", "4\r[evil]");
    IniDocument reread(document.text());
    EXPECT_EQ(reread.readString("s", "k", Missing), "2 [evil] x=3");
    // No [evil] or [other] section came into being from the written text.
    EXPECT_EQ(reread.readString("evil", "x", Missing), Missing);
    EXPECT_EQ(reread.readString("other", "j", Missing), Missing);
    // Lookups find the entry both by the raw names and by the names with each break as a blank, so
    // reading and writing treat breaks in names alike.
    EXPECT_EQ(reread.readString("t\nu", "j\r\n[other]", Missing), "4 [evil]");
    EXPECT_EQ(reread.readString("t u", "j  [other]", Missing), "4 [evil]");
}

TEST(IniDocumentInteger, WritesDecimalText) {
    // A default-built document starts with empty text; the first write also adds the [s] header.
    IniDocument document;
    document.writeInteger("s", "low", -2147483647 - 1);
    document.writeInteger("s", "high", 2147483647);
    // Keys appear in write order, each as plain decimal text with a sign only when negative.
    EXPECT_EQ(document.text(), "[s]\nlow=-2147483648\nhigh=2147483647\n");
    EXPECT_EQ(document.readInteger("s", "low", 0), -2147483647 - 1);
}

// --- the file ---

std::string fileText(const std::filesystem::path& path) {
    // Binary mode, so CR LF pairs and a byte-order mark come back unchanged.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void putFileText(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream is flushed and closed at the end of this statement, before the test
    // reads or opens the file.
    std::ofstream(path, std::ios::binary) << text;
}

class IniFileTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp needs a template ending in six X characters.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "voltrane-ini-XXXXXX").string();
        // mkdtemp replaces the X characters in place and creates the folder; a fatal failure in
        // SetUp keeps the test body from running without a folder.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // Takes the template as mkdtemp changed it, which is the created folder's path.
        folder_ = pattern;
    }
    // Removes the folder with everything the test made in it.
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
};

TEST_F(IniFileTest, MissingFileReadsDefaultsAndIsNotCreated) {
    std::filesystem::path path = folder_ / "SysSet.ini";
    IniFile ini(path.string());
    EXPECT_EQ(ini.readString("Display", "Voltage_Waveform", "1"), "1");
    EXPECT_EQ(ini.readInteger("Display", "Voltage_Waveform", 3), 3);
    // Reading alone never creates the file.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(IniFileTest, ReadsTheFileContent) {
    putFileText(folder_ / "SysSet.ini", SysSet);
    IniFile ini((folder_ / "SysSet.ini").string());
    EXPECT_EQ(ini.readString("Communication ", "Port ", Missing), "/dev/ttyUSB0");
    // Lower-case names find "  Address = 1", and the integer read trims the value like the string
    // read.
    EXPECT_EQ(ini.readInteger("communication", "address", 0), 1);
}

TEST_F(IniFileTest, FirstWriteCreatesTheFile) {
    std::filesystem::path path = folder_ / "SysSet.ini";
    IniFile ini(path.string());
    ini.writeInteger("Display", "Voltage_Waveform", 0);
    ini.writeString("Language", "Current", "English");
    // Each section is created at its first write, so sections appear in the order written.
    EXPECT_EQ(fileText(path), "[Display]\nVoltage_Waveform=0\n[Language]\nCurrent=English\n");
    EXPECT_EQ(ini.readString("Language", "Current", Missing), "English");
}

TEST_F(IniFileTest, WriteKeepsEveryOtherByteOfTheFile) {
    std::filesystem::path path = folder_ / "Spanish.ini";
    // CRLF lines, a byte-order mark, a value with a trailing blank and a last line without a line
    // end.
    std::string before = "\xEF\xBB\xBF; language file\r\n[Main]\r\nTitle = Consola \r\n"
                         "\r\n[Menu]\r\nFile=Archivo\r\nEdit=Edici\xC3\xB3n";
    putFileText(path, before);
    IniFile ini(path.string());
    EXPECT_EQ(ini.readString("Menu", "Edit", Missing), "Edici\xC3\xB3n");
    // The names match with another letter case and a trailing blank; the leading blank of the new
    // value makes it quoted, and the old value's trailing blank goes with the old value.
    ini.writeString("main", "title ", " Voltrane ");
    EXPECT_EQ(fileText(path), "\xEF\xBB\xBF; language file\r\n[Main]\r\nTitle = \" Voltrane \"\r\n"
                              "\r\n[Menu]\r\nFile=Archivo\r\nEdit=Edici\xC3\xB3n");
    // The new key follows Edit; the last line gains the CRLF it lacked and the new line ends in
    // CRLF too.
    ini.writeString("Menu", "View", "Visualizaci\xC3\xB3n");
    EXPECT_EQ(fileText(path), "\xEF\xBB\xBF; language file\r\n[Main]\r\nTitle = \" Voltrane \"\r\n"
                              "\r\n[Menu]\r\nFile=Archivo\r\nEdit=Edici\xC3\xB3n\r\n"
                              "View=Visualizaci\xC3\xB3n\r\n");
    EXPECT_EQ(ini.readString("Main", "Title", Missing), " Voltrane ");
}

TEST_F(IniFileTest, WriteKeepsWhatAnotherWriterChangedMeanwhile) {
    std::filesystem::path path = folder_ / "SysSet.ini";
    putFileText(path, "[Display]\nVoltage_Waveform=1\n");
    IniFile ini(path.string());
    // The file changes after the IniFile was made and before its first write.
    putFileText(path, "[Display]\nVoltage_Waveform=1\nCurrent_Waveform=0\n");
    ini.writeString("Display", "Voltage_Waveform", "0");
    // The write starts from the file as it is now, so the key added meanwhile survives.
    EXPECT_EQ(fileText(path), "[Display]\nVoltage_Waveform=0\nCurrent_Waveform=0\n");
    // The object's values follow the file as reread for the write.
    EXPECT_EQ(ini.readString("Display", "Current_Waveform", Missing), "0");
}

TEST_F(IniFileTest, FailedWriteThrowsAndKeepsTheOldFileAndValues) {
    std::filesystem::path settings = folder_ / "settings";
    std::filesystem::create_directory(settings);
    putFileText(settings / "SysSet.ini", SysSet);
    IniFile ini((settings / "SysSet.ini").string());
    std::filesystem::rename(settings, folder_ / "moved"); // the file's folder is gone

    EXPECT_THROW(ini.writeString("Display", "Voltage_Waveform", "0"), FileError);
    // The value from before the failed write is still what is read.
    EXPECT_EQ(ini.readString("Display", "Voltage_Waveform", Missing), "1");
    // The file in its new place is byte for byte what it was.
    EXPECT_EQ(fileText(folder_ / "moved" / "SysSet.ini"), SysSet);
}

// A folder stands in for an unreadable file, as permission bits do not stop root. The write
// must give up on the read, not take the file as empty and go on to replace it.
TEST_F(IniFileTest, UnreadableFileReadsEmptyAndIsNotReplaced) {
    std::filesystem::path path = folder_ / "SysSet.ini";
    std::filesystem::create_directory(path);
    putFileText(path / "inside", "kept");
    IniFile ini(path.string());
    // The folder reads as empty, so lookups give the default.
    EXPECT_EQ(ini.readString("Display", "Voltage_Waveform", Missing), Missing);
    // Matching "Cannot read" shows the write stopped at rereading the file.
    EXPECT_THAT([&] { ini.writeString("Display", "Voltage_Waveform", "0"); },
                testing::ThrowsMessage<FileError>(testing::HasSubstr("Cannot read")));
    // The folder and its content are left as they were.
    EXPECT_EQ(fileText(path / "inside"), "kept");
}

} // namespace
