/*
 * Tests where the program keeps its settings file, shared data and language files, and how a first
 * start seeds the settings file. The ProgramPaths fixture builds an installation tree in a
 * temporary folder, points HOME into it and clears VOLTRANE_HOME and XDG_CONFIG_HOME through
 * EnvironmentGuard, which puts them back when the test ends. The parameterised suites run rule
 * tables through settingsFile and sharedDataFolder. The other tests first lay out shipped,
 * portable or existing files, then call prepareSettingsFile, defaultSettingsFile or languageFolder
 * and check both the returned path and what ends up on disk.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "base/case_names.h"
#include "base/temporary_folder.h"
#include "shell/program_paths.h"

namespace {

namespace fs = std::filesystem;

// Sets environment variables for one test and puts the old values back afterwards.
class EnvironmentGuard {
public:
    EnvironmentGuard() = default;
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;
    // Restores in reverse order so that a variable set twice ends with the value it had before the
    // first set. For example, the fixture saves VOLTRANE_HOME's original value and sets it to
    // none; a test then saves none and sets a path. Walking backwards puts none back first and the
    // original last.
    ~EnvironmentGuard() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            put(it->first.c_str(), it->second);
    }

    // Sets `name` to `value`, or removes it for no value.
    void set(const char* name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name);
        // The text getenv points to may change on a later setenv, so it is copied into a string
        // here, before put runs.
        saved_.emplace_back(name, old == nullptr ? std::nullopt : std::optional<std::string>(old));
        put(name, value);
    }

private:
    // A value of none unsets the variable rather than setting it to an empty string, which the
    // location rules treat differently.
    static void put(const char* name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The shipped defaults; copies of them must match these bytes exactly.
const std::string ShippedSettings = "[Theme]\nSkinIndex=19\n";

std::string fileText(const fs::path& path) {
    const std::vector<unsigned char> bytes = fileBytes(path);
    return {bytes.begin(), bytes.end()};
}

void putFileText(const fs::path& path, const std::string& text) {
    // Creates the parent folders first, so tests can write deep paths such as
    // prefix/share/voltrane/SysSet.ini in one call.
    fs::create_directories(path.parent_path());
    putFileBytes(path, {reinterpret_cast<const unsigned char*>(text.data()), text.size()});
}

// An installation under <test folder>/prefix with the program in prefix/bin, a home
// folder and a clean environment: no VOLTRANE_HOME, no XDG_CONFIG_HOME.
class ProgramPaths : public testing::Test {
protected:
    // The folders are made inside the temporary folder, and HOME points at one of them, so nothing
    // outside the test folder is read or written.
    ProgramPaths() {
        fs::create_directories(bin());
        fs::create_directories(home());
        environment.set("HOME", home().string());
        environment.set("VOLTRANE_HOME", std::nullopt);
        environment.set("XDG_CONFIG_HOME", std::nullopt);
    }

    fs::path bin() const { return folder / "prefix/bin"; }
    fs::path home() const { return folder / "home"; }
    fs::path shipped() const { return folder / "prefix/share/voltrane/SysSet.ini"; }
    fs::path homeConfigSettings() const { return home() / ".config/voltrane/SysSet.ini"; }

    // Declared before environment, so it is built first and destroyed last: the environment is
    // restored while the folder still exists.
    TemporaryFolder folder;
    EnvironmentGuard environment;
};

// --- where the settings file lives ---

struct LocationCase {
    const char* what;
    // An empty string is a set but empty value, which is not the same as none.
    std::optional<std::string> voltraneHome; // "{test}" stands for the test folder
    std::optional<std::string> xdgConfigHome;
    // When false, the test passes folder/gone/bin, which does not exist.
    bool programFolderExists;
    const char* expected; // below the test folder
};

// Lets GoogleTest name a failing case by its description instead of dumping its bytes.
void PrintTo(const LocationCase& c, std::ostream* out) {
    *out << c.what;
}

std::string locationName(const testing::TestParamInfo<LocationCase>& info) {
    return caseName(info.param.what);
}

class SettingsLocation : public ProgramPaths, public testing::WithParamInterface<LocationCase> {
protected:
    // Replaces the marker only at the start: "{test}/mine" becomes "<test folder>/mine". None, ""
    // and a relative "xdg" come back unchanged.
    std::optional<std::string> inTestFolder(std::optional<std::string> value) const {
        const std::string marker = "{test}";
        if (value && value->starts_with(marker))
            value->replace(0, marker.size(), folder.path().string());
        return value;
    }
};

TEST_P(SettingsLocation, FollowsTheOverrideThenThePortableFolderThenXdg) {
    const LocationCase& c = GetParam();
    environment.set("VOLTRANE_HOME", inTestFolder(c.voltraneHome));
    environment.set("XDG_CONFIG_HOME", inTestFolder(c.xdgConfigHome));
    // A program folder that does not exist is not writable, not even for root.
    const fs::path program = c.programFolderExists ? bin() : folder / "gone/bin";

    EXPECT_EQ(settingsFile(program), folder / c.expected);
}

// The expected values spell out the order. A non-empty VOLTRANE_HOME comes first, then a writable
// program folder, then an absolute XDG_CONFIG_HOME with voltrane appended, and last
// HOME/.config/voltrane.
INSTANTIATE_TEST_SUITE_P(
    Rules, SettingsLocation,
    testing::Values(LocationCase{"writable program folder", std::nullopt, "{test}/xdg", true,
                                 "prefix/bin/SysSet.ini"},
                    LocationCase{"override wins over a writable program folder", "{test}/mine",
                                 "{test}/xdg", true, "mine/SysSet.ini"},
                    LocationCase{"override wins over XDG", "{test}/mine", "{test}/xdg", false,
                                 "mine/SysSet.ini"},
                    LocationCase{"empty override counts as unset", "", std::nullopt, true,
                                 "prefix/bin/SysSet.ini"},
                    LocationCase{"program folder not writable", std::nullopt, "{test}/xdg", false,
                                 "xdg/voltrane/SysSet.ini"},
                    LocationCase{"XDG unset", std::nullopt, std::nullopt, false,
                                 "home/.config/voltrane/SysSet.ini"},
                    LocationCase{"XDG empty", std::nullopt, "", false,
                                 "home/.config/voltrane/SysSet.ini"},
                    LocationCase{"XDG relative is ignored", std::nullopt, "xdg", false,
                                 "home/.config/voltrane/SysSet.ini"}),
    locationName);

TEST_F(ProgramPaths, AnInstalledProgramKeepsItsSettingsInTheUsersConfiguration) {
    // The test depends on a folder that cannot be written, so it cannot run as root.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write into any folder, whatever its permissions";
    putFileText(shipped(), ShippedSettings);
    // Read and search only: the program folder exists but cannot be written, so the settings must
    // go to HOME's configuration.
    fs::permissions(bin(), fs::perms::owner_read | fs::perms::owner_exec);

    const fs::path settings = prepareSettingsFile(bin());
    // Gives write access back before the checks, so the folder's contents can be deleted
    // afterwards.
    fs::permissions(bin(), fs::perms::owner_all);

    EXPECT_EQ(settings, homeConfigSettings());
    EXPECT_EQ(fileText(homeConfigSettings()), ShippedSettings);
}

// --- shared data and language files ---

struct DataFolderCase {
    const char* programFolder;
    const char* expected;
};

// The program folder's parts: "usr_bin", "home_ann_build_src_Up_bin", "Root".
std::string programFolderName(const testing::TestParamInfo<DataFolderCase>& info) {
    // Worked example: "/home/ann/build/src/../bin" yields the parts home, ann, build, src, .. and
    // bin, which join to "home_ann_build_src_Up_bin". The trailing slash of "/opt/voltrane/bin/"
    // leaves an empty last part, which is skipped. "/" has no parts at all, so it gets "Root".
    std::string name;
    for (const fs::path& part : fs::path(info.param.programFolder).relative_path()) {
        if (part.empty())
            continue;
        name += (name.empty() ? "" : "_") +
                (part == ".." ? std::string("Up") : textName(part.string()));
    }
    return name.empty() ? "Root" : name;
}

class SharedData : public testing::TestWithParam<DataFolderCase> {};

TEST_P(SharedData, LiesInTheShareFolderBesideTheProgramFolder) {
    // The cases show that ".." is resolved, a trailing slash is ignored and the root folder still
    // gets share/voltrane.
    EXPECT_EQ(sharedDataFolder(GetParam().programFolder), fs::path(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Prefixes, SharedData,
    testing::Values(DataFolderCase{"/usr/bin", "/usr/share/voltrane"},
                    DataFolderCase{"/opt/voltrane/bin/", "/opt/voltrane/share/voltrane"},
                    DataFolderCase{"/home/ann/build/src/../bin", "/home/ann/build/share/voltrane"},
                    DataFolderCase{"/", "/share/voltrane"}),
    programFolderName);

TEST_F(ProgramPaths, LanguageFilesBesideTheProgramComeFirst) {
    fs::create_directories(bin() / "Language");
    EXPECT_EQ(languageFolder(bin()), bin() / "Language");
}

TEST_F(ProgramPaths, LanguageFilesComeFromSharedDataWithoutALanguageFolderBesideTheProgram) {
    EXPECT_EQ(languageFolder(bin()), folder / "prefix/share/voltrane/Language");
    // A file named Language is not a folder, so the shared data folder is still chosen.
    putFileText(bin() / "Language", "not a folder");
    EXPECT_EQ(languageFolder(bin()), folder / "prefix/share/voltrane/Language");
}

// --- first start ---

TEST_F(ProgramPaths, FirstStartCopiesTheShippedSettingsIntoPlace) {
    putFileText(shipped(), ShippedSettings);
    // Read-only on purpose, to check that the copy does not inherit a missing write permission.
    fs::permissions(shipped(), fs::perms::owner_read | fs::perms::group_read);

    const fs::path settings = prepareSettingsFile(bin());

    EXPECT_EQ(defaultSettingsFile(bin()), shipped());
    ASSERT_EQ(settings, bin() / "SysSet.ini");
    EXPECT_EQ(fileText(settings), ShippedSettings);
    EXPECT_NE(fs::status(settings).permissions() & fs::perms::owner_write, fs::perms::none)
        << "the copy of a read-only shipped file must still take saves";
}

TEST_F(ProgramPaths, DefaultSettingsBesideTheProgramComeFirst) {
    putFileText(shipped(), ShippedSettings);
    const std::string portable = "[Theme]\nSkinIndex=4\n";
    // A portable default beside the program wins over the shipped one under share.
    putFileText(bin() / "SysSet.ini.default", portable);

    EXPECT_EQ(defaultSettingsFile(bin()), bin() / "SysSet.ini.default");
    EXPECT_EQ(fileText(prepareSettingsFile(bin())), portable);
}

TEST_F(ProgramPaths, AnExistingSettingsFileIsNeverReplaced) {
    putFileText(shipped(), ShippedSettings);
    const std::string own = "[Theme]\nSkinIndex=3\n";
    putFileText(bin() / "SysSet.ini", own);

    EXPECT_EQ(prepareSettingsFile(bin()), bin() / "SysSet.ini");
    EXPECT_EQ(fileText(bin() / "SysSet.ini"), own);
}

TEST_F(ProgramPaths, WithoutShippedSettingsTheFolderIsMadeReadyAndLeftEmpty) {
    environment.set("XDG_CONFIG_HOME", (folder / "xdg").string());

    // No shipped file exists under the folder that has gone. XDG is the location because gone/bin
    // does not exist and so cannot be written.
    const fs::path settings = prepareSettingsFile(folder / "gone/bin");

    EXPECT_EQ(settings, folder / "xdg/voltrane/SysSet.ini");
    EXPECT_TRUE(fs::is_directory(settings.parent_path())) << "a first save needs the folder";
    EXPECT_FALSE(fs::exists(settings));
}

TEST_F(ProgramPaths, ASettingsFolderThatCannotBeMadeLeavesTheFileMissing) {
    putFileText(shipped(), ShippedSettings);
    // A plain file stands where the settings folder's parent should be, so the folder cannot be
    // created.
    putFileText(folder / "blocker", "a file where a folder should be");
    environment.set("VOLTRANE_HOME", (folder / "blocker/voltrane").string());

    EXPECT_EQ(prepareSettingsFile(bin()), folder / "blocker/voltrane/SysSet.ini");
    // The path is still returned, and the blocking file is left in place rather than replaced by a
    // folder.
    EXPECT_TRUE(fs::is_regular_file(folder / "blocker"));
}

} // namespace
