/*
 * Checks the language layer in three parts. First, the shipped INI file of each of the three
 * languages must hold every dialog, hint and caption key, with text in the script of its language.
 * Second, loadLanguageTexts turns the chosen file into fixed-size dialog and hint tables plus a
 * caption list, padding entries with blanks and falling back to "2" for absent keys. Third,
 * resolveLanguage picks a language from a stored setting and a system language identifier, and the
 * caption and hint-button tables are checked for duplicates. LanguageLoading gives each test its
 * own temporary folder, made in SetUp and removed in TearDown, so putFile and load always meet in
 * the same place.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "base/case_names.h"
#include "base/ini_store.h"
#include "base/language.h"

namespace {

namespace fs = std::filesystem;

// Each parameterised suite over shipped files, and the loading test that writes one file per
// language, iterates this list.
constexpr Language Languages[] = {Language::SimplifiedChinese, Language::TraditionalChinese,
                                  Language::English};

// Serves as readString's fallback and as captionOf's result when nothing matches. A missing key
// therefore shows as this text rather than as an empty string, which expectText checks separately.
const std::string Absent = "<absent>";

// "Language_CN" and so on, as test names.
std::string fileStem(const testing::TestParamInfo<Language>& info) {
    // Keeps everything before the first dot, because test names may not hold one; with no dot,
    // find gives npos and substr keeps the whole name.
    std::string_view name = languageFileName(info.param);
    return std::string(name.substr(0, name.find('.')));
}

std::string keyOf(std::string_view prefix, std::size_t index) {
    // Builds numbered keys such as "D0" or "Hint31" from a prefix and a zero-based index.
    return std::string(prefix) + std::to_string(index);
}

bool isAscii(std::string_view text) {
    // Each byte is compared as unsigned char so that UTF-8 bytes of 0x80 and above count as
    // non-ASCII even where char is signed. An empty text counts as ASCII, since all_of is true on
    // an empty range.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// --- the shipped files ---

class ShippedLanguageFile : public testing::TestWithParam<Language> {
protected:
    // Checks that the key is there with a text of the file's language.
    void expectText(std::string_view section, std::string_view key) {
        // The Absent fallback tells a key that is not in the file from a key that is present with
        // an empty value.
        std::string text = file_.readString(section, key, Absent);
        // Puts the section, the key and its text into the message of any failure below.
        SCOPED_TRACE(std::string(section) + "/" + std::string(key) + " = \"" + text + "\"");
        EXPECT_NE(text, Absent);
        EXPECT_FALSE(text.empty());
        // A text equal to MissingLanguageText fails as well, just as an absent key does.
        EXPECT_NE(text, MissingLanguageText);
        // An English text left in a Chinese file, or the other way round.
        EXPECT_EQ(isAscii(text), GetParam() == Language::English);
    }

    // Opened once per test from the folder named by the VOLTRANE_LANGUAGE_SOURCE_FOLDER macro,
    // with the file name of the parameter's language.
    IniFile file_{
        (fs::path(VOLTRANE_LANGUAGE_SOURCE_FOLDER) / languageFileName(GetParam())).string()};
};

// Every check uses EXPECT rather than ASSERT, so one missing key does not hide the others.
TEST_P(ShippedLanguageFile, HoldsEveryDialogAndHintText) {
    for (std::size_t i = 0; i < DialogTextCount; ++i)
        expectText("Dialog", keyOf("D", i));
    for (std::size_t i = 0; i < HintTextCount; ++i)
        expectText("Hint", keyOf("Hint", i));
}

TEST_P(ShippedLanguageFile, HoldsEveryCaption) {
    // Each caption key is read from its own section, as the table gives it.
    for (const CaptionKey& caption : captionKeys())
        expectText(caption.section, caption.key);
}

// The port list marks the instrument's USB port with this text, and the settings page tells
// such a port by the capitals "USB" in it.
TEST_P(ShippedLanguageFile, UsbPortMarkerContainsUsb) {
    // D22 lies within the dialog entries that expectText checks, so in the Chinese files this text
    // must contain "USB" and must also hold non-ASCII text.
    EXPECT_THAT(file_.readString("Dialog", "D22", Absent), testing::HasSubstr("USB"));
}

// Runs the three tests above once per shipped language, naming each instance by its file stem.
INSTANTIATE_TEST_SUITE_P(Languages, ShippedLanguageFile, testing::ValuesIn(Languages), fileStem);

// --- loading a file ---

class LanguageLoading : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is a mutable
        // string passed through data().
        std::string pattern = (fs::temp_directory_path() / "voltrane-language-XXXXXX").string();
        // mkdtemp gives null on failure, and the assertion then ends the test before folder_ is
        // set.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    // Deletes the folder together with every file that the test wrote into it.
    void TearDown() override { fs::remove_all(folder_); }

    void putFile(Language language, const std::string& text) {
        // Binary mode keeps the "\n" line ends exactly as written. The temporary stream is flushed
        // and closed at the end of the statement, so the file is complete before any load.
        std::ofstream(folder_ / languageFileName(language), std::ios::binary) << text;
    }

    LanguageTexts load(Language language) const {
        return loadLanguageTexts(folder_.string(), language);
    }

    fs::path folder_;
};

std::string captionOf(const LanguageTexts& texts, CaptionForm form, std::string_view objectName) {
    // Linear search over the loaded captions for one component on one form.
    auto found = std::find_if(texts.captions.begin(), texts.captions.end(), [&](const Caption& c) {
        return c.form == form && c.objectName == objectName;
    });
    // Returns Absent when the form and name are not in the list, so a wrongly mapped component
    // fails the comparison instead of matching an empty text.
    return found == texts.captions.end() ? Absent : found->text;
}

// With no file written, dialog and hint entries below their counts read "2  ". The rest of the
// LanguageTableSize slots stay empty.
TEST_F(LanguageLoading, MissingFileShowsTwoWithTheBlanksOfEachEntry) {
    LanguageTexts texts = load(Language::English);

    for (std::size_t i = 0; i < LanguageTableSize; ++i) {
        EXPECT_EQ(texts.dString[i], i < DialogTextCount ? "2  " : "") << "dString " << i;
        EXPECT_EQ(texts.hString[i], i < HintTextCount ? "2  " : "") << "hString " << i;
    }
    std::span<const CaptionKey> keys = captionKeys();
    // The caption list must follow captionKeys one to one and in the same order, each text being
    // "2" followed by that key's suffix.
    ASSERT_EQ(texts.captions.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(texts.captions[i].form, keys[i].form) << i;
        EXPECT_EQ(texts.captions[i].objectName, keys[i].objectName) << i;
        EXPECT_EQ(texts.captions[i].text, "2" + std::string(keys[i].suffix)) << keys[i].key;
    }
}

TEST_F(LanguageLoading, ReadsTheFileOfTheChosenLanguage) {
    // Each file's D0 holds that file's own name, so reading another language's file shows up as a
    // different text.
    for (Language language : Languages)
        putFile(language, "[Dialog]\nD0=" + std::string(languageFileName(language)) + "\n");

    for (Language language : Languages)
        EXPECT_EQ(load(language).dString[0], std::string(languageFileName(language)) + "  ");
}

TEST_F(LanguageLoading, TableEntriesAreTheTextAndTwoBlanks) {
    // D50 has blanks around both its key and its value; its expected entry shows the value trimmed
    // before the two blanks are added, so " Last message " becomes "Last message  ".
    putFile(Language::English, "[Dialog]\nD0=First\nD50 = Last message \nD51=Beyond\n"
                               "[Hint]\nHint0=Open\nHint31=Done\nHint32=Beyond\n");
    LanguageTexts texts = load(Language::English);

    EXPECT_EQ(texts.dString[0], "First  ");
    // D1 is not written and so takes the "2  " fallback.
    EXPECT_EQ(texts.dString[1], "2  ");
    EXPECT_EQ(texts.dString[50], "Last message  ");
    EXPECT_EQ(texts.hString[0], "Open  ");
    EXPECT_EQ(texts.hString[31], "Done  ");
    // Hint32 lies past HintTextCount and is not read, so that slot stays empty; the same holds for
    // D51 beyond the last dialog entry.
    EXPECT_EQ(texts.hString[32], "");
}

// One caption lookup: the file text to write, the form and component to look up, and the expected
// caption. The what field is also printed for the case and passed to byWhat for its name.
struct CaptionCase {
    const char* what;
    const char* fileText;
    CaptionForm form;
    const char* objectName;
    const char* expected;
};

void PrintTo(const CaptionCase& c, std::ostream* out) {
    *out << c.what;
}

// Reuses the temporary-folder fixture and adds CaptionCase parameters.
class LanguageCaption : public LanguageLoading, public testing::WithParamInterface<CaptionCase> {};

TEST_P(LanguageCaption, TakesTheTextOfItsKeyAndItsSuffix) {
    const CaptionCase& c = GetParam();
    putFile(Language::English, c.fileText);
    EXPECT_EQ(captionOf(load(Language::English), c.form, c.objectName), c.expected) << c.what;
}

constexpr CaptionForm Main = CaptionForm::Form1;
constexpr CaptionForm Options = CaptionForm::Frame_Options;
constexpr CaptionForm Instrument = CaptionForm::Frame_Instrument_Options;

// The text comes from the key named in the table, in its own section only and spelt exactly as the
// table spells it. The blanks belong to the component, so Baudrate gets one blank on sLabel3 of
// the options page and two on sLabel14 of the instrument page. A missing key gives "2" plus the
// suffix, here none, and blanks after a key in the file give the same caption whether kept or left
// out.
INSTANTIATE_TEST_SUITE_P(
    Captions, LanguageCaption,
    testing::Values(
        CaptionCase{"no suffix", "[Record]\nSampling_Rate=Rate\n", Main, "sLabel1", "Rate"},
        CaptionCase{"one blank", "[Options]\nBaudrate=Baud\n", Options, "sLabel3", "Baud "},
        CaptionCase{"two blanks", "[Options]\nOperator=Op\n", Options, "sLabel14", "Op  "},
        CaptionCase{"shared key, other page's suffix", "[Options]\nBaudrate=Baud\n", Instrument,
                    "sLabel14", "Baud  "},
        CaptionCase{"missing key", "[Record]\nSampling_Rate=Rate\n", Main, "sLabel3", "2"},
        CaptionCase{"the key's own spelling counts", "[Record]\nVoltage_Range=Volts\n", Main,
                    "sLabel4", "2"},
        CaptionCase{"the key's own spelling", "[Record]\nVoltege_Range=Volts\n", Main, "sLabel4",
                    "Volts"},
        CaptionCase{"same key in another section", "[Menu]\nRecord_Rength=Length\n", Main,
                    "sLabel3", "2"},
        CaptionCase{"trailing blank kept in the file", "[Options]\nVoltage_Waveform =U\n", Options,
                    "sColorSelect3", "U  "},
        CaptionCase{"trailing blank left out in the file", "[Options]\nVoltage_Waveform=U\n",
                    Options, "sColorSelect3", "U  "},
        CaptionCase{"two trailing blanks kept in the file", "[Options]\nSaved_to_instrument  =S\n",
                    Instrument, "sButton2", "S  "},
        CaptionCase{"two trailing blanks left out in the file",
                    "[Options]\nSaved_to_instrument=S\n", Instrument, "sButton2", "S  "}),
    byWhat);

// --- choosing the file ---

struct ResolveCase {
    // The language value as stored in the settings, which may be outside the valid range.
    std::int32_t stored;
    // The system language identifier, as systemLanguageId returns it.
    int systemId;
    Language expected;
};

void PrintTo(const ResolveCase& c, std::ostream* out) {
    *out << "stored " << c.stored << " on system " << c.systemId;
}

// Joins both integers into the test name through integerName, so each case's name shows its
// inputs.
std::string resolveName(const testing::TestParamInfo<ResolveCase>& info) {
    return "Stored" + integerName(info.param.stored) + "_System" + integerName(info.param.systemId);
}

class LanguageResolution : public testing::TestWithParam<ResolveCase> {};

TEST_P(LanguageResolution, PicksTheLanguage) {
    const ResolveCase& c = GetParam();
    EXPECT_EQ(resolveLanguage(c.stored, c.systemId), c.expected);
}

// Stored 0, 1 and 2 pick a fixed language whatever the system. Stored 3 follows the system: 2052
// gives Simplified Chinese, 1028 and 3076 give Traditional Chinese, and 1033 or OtherLanguageId
// give English.
INSTANTIATE_TEST_SUITE_P(StoredLanguages, LanguageResolution,
                         testing::Values(ResolveCase{0, 1033, Language::SimplifiedChinese},
                                         ResolveCase{1, 2052, Language::TraditionalChinese},
                                         ResolveCase{2, 2052, Language::English},
                                         ResolveCase{3, 2052, Language::SimplifiedChinese},
                                         ResolveCase{3, 1028, Language::TraditionalChinese},
                                         ResolveCase{3, 3076, Language::TraditionalChinese},
                                         ResolveCase{3, 1033, Language::English},
                                         ResolveCase{3, OtherLanguageId, Language::English}),
                         resolveName);

// Values a hand-edited SysSet.ini may hold: English, as for a missing key.
INSTANTIATE_TEST_SUITE_P(OutOfRange, LanguageResolution,
                         testing::Values(ResolveCase{4, 2052, Language::English},
                                         ResolveCase{-1, 2052, Language::English},
                                         ResolveCase{INT32_MAX, 1028, Language::English},
                                         ResolveCase{INT32_MIN, 1028, Language::English}),
                         resolveName);

// These are the identifiers that the stored-value-3 cases above rely on.
TEST(SystemLanguageId, ChineseLocalesHaveTheirIdentifiers) {
    EXPECT_EQ(systemLanguageId("zh_CN"), 2052);
    EXPECT_EQ(systemLanguageId("zh_TW"), 1028);
    EXPECT_EQ(systemLanguageId("zh_HK"), 3076);
}

struct LocaleCase {
    const char* name;
    Language expected;
};

void PrintTo(const LocaleCase& c, std::ostream* out) {
    *out << '"' << c.name << '"';
}

std::string localeName(const testing::TestParamInfo<LocaleCase>& info) {
    return textName(info.param.name);
}

class AutomaticLanguageChoice : public testing::TestWithParam<LocaleCase> {};

TEST_P(AutomaticLanguageChoice, FollowsTheSystemLocale) {
    // Chains the locale name to an identifier and then to a language under the automatic setting.
    // zh_SG, "C" and the empty name end in English, like any non-Chinese locale.
    EXPECT_EQ(resolveLanguage(AutomaticLanguage, systemLanguageId(GetParam().name)),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Locales, AutomaticLanguageChoice,
                         testing::Values(LocaleCase{"zh_CN", Language::SimplifiedChinese},
                                         LocaleCase{"zh_TW", Language::TraditionalChinese},
                                         LocaleCase{"zh_HK", Language::TraditionalChinese},
                                         LocaleCase{"zh_SG", Language::English},
                                         LocaleCase{"en_US", Language::English},
                                         LocaleCase{"de_DE", Language::English},
                                         LocaleCase{"C", Language::English},
                                         LocaleCase{"", Language::English}),
                         localeName);

// --- the tables ---

TEST(CaptionTable, NamesEachComponentOfAFormOnce) {
    // Keys each caption by form and component, so a component name may recur on other forms but
    // only once on each.
    std::set<std::pair<CaptionForm, std::string_view>> seen;
    for (const CaptionKey& caption : captionKeys()) {
        EXPECT_TRUE(seen.insert({caption.form, caption.objectName}).second) << caption.objectName;
        // A suffix may only be no blank, one blank or two blanks.
        EXPECT_THAT(caption.suffix, testing::AnyOf("", " ", "  ")) << caption.key;
    }
}

TEST(HintTable, NamesEachButtonOnceWithAHintEntry) {
    std::set<std::string_view> seen;
    for (const HintButton& button : hintButtons()) {
        EXPECT_TRUE(seen.insert(button.objectName).second) << button.objectName;
        // Each hintIndex must address one of the HintTextCount hint entries that the loader fills.
        EXPECT_LT(button.hintIndex, HintTextCount) << button.objectName;
    }
}

} // namespace
