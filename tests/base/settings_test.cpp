/*
 * Checks the settings layer against the shipped SysSet.ini and against files written in a
 * temporary folder. The settings table must name exactly the section and key pairs of the shipped
 * file: fileKeys parses them from the file and tableKeys gathers them from the setting objects.
 * SettingsFile::read must return per-key fallbacks for a missing file and for numbers a key cannot
 * hold. Values written through one SettingsFile must be seen by a second one opened on the same
 * path.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "base/settings.h"
#include "base/temporary_folder.h"

namespace {

using Key = std::pair<std::string, std::string>;

std::set<Key> tableKeys() {
    std::set<Key> keys;
    // A generic lambda, so the same code takes both IntegerSetting and TextSetting, which each
    // expose a section and a key.
    const auto add = [&keys](const auto& setting) {
        keys.insert({std::string(setting.section), std::string(setting.key)});
    };
    // Text settings are listed by hand below, so a new text key in the shipped file must be added
    // there too, or the comparison fails.
    for (const IntegerSetting* setting : Setting::AllIntegers)
        add(*setting);
    for (const TextSetting& setting :
         {Setting::AddressText, Setting::Project, Setting::Organization, Setting::Operator,
          Setting::PublishBroker, Setting::PublishTopic, Setting::PublishName})
        add(setting);
    return keys;
}

// Section and key of every "key=value" line of an INI text.
std::set<Key> fileKeys(std::istream& text) {
    std::set<Key> keys;
    std::string line, section;
    // Lines are used as they stand, without trimming, and keys that appear before any section are
    // filed under an empty section name.
    while (std::getline(text, line)) {
        if (line.starts_with('['))
            section = line.substr(1, line.find(']') - 1);
        else if (const auto equals = line.find('='); equals != std::string::npos)
            keys.insert({section, line.substr(0, equals)});
    }
    return keys;
}

// The settings the console ships with are exactly the keys of the table.
TEST(SettingsTable, CoversTheShippedSettingsFile) {
    // Literal concatenation appends the file name to the macro's folder.
    std::ifstream shipped(VOLTRANE_LANGUAGE_SOURCE_FOLDER "/SysSet.ini");
    ASSERT_TRUE(shipped);
    EXPECT_EQ(fileKeys(shipped), tableKeys());
}

TEST(SettingsFile, AMissingFileReadsAsTheFallbacks) {
    TemporaryFolder folder;
    const SettingsFile file((folder / "SysSet.ini").string());
    // The fallback is 2 for these integer settings and "2" for text, and an unknown device gives
    // an empty path.
    EXPECT_EQ(file.read(Setting::BaudIndex), 2);
    EXPECT_EQ(file.read(Setting::Colors[0]), 2);
    EXPECT_EQ(file.read(Setting::Project), "2");
    EXPECT_EQ(file.devicePath(7), "");
}

// A file damaged or edited by hand: a number its key cannot hold reads as the fallback, the
// keys around it as they stand.
TEST(SettingsFile, ANumberTheKeyCannotHoldReadsAsTheFallback) {
    TemporaryFolder folder;
    const std::string path = (folder / "SysSet.ini").string();
    // Each value here is one its key cannot hold. Fallbacks are per key: Address reads 1 where the
    // others read 2.
    std::ofstream(path) << "[CommBaudrate]\nBaudrate=99\n[CommPort]\nPort=-4\n"
                        << "[CommAddress]\nAddress=0\n[Pen]\nWidth=1\n[Language]\nLanguage=4\n"
                        << "[PowerDisplay]\nOpen=\x01\xff\n[WaveColor]\nVoltage=-16777201\n";
    const SettingsFile file(path);
    EXPECT_EQ(file.read(Setting::BaudIndex), 2);
    EXPECT_EQ(file.read(Setting::Port), 2);
    EXPECT_EQ(file.read(Setting::Address), 1);
    EXPECT_EQ(file.read(Setting::PenWidthIndex), 1);
    EXPECT_EQ(file.read(Setting::Language), 2);
    EXPECT_EQ(file.read(Setting::PowerCurve), 2);
    EXPECT_EQ(file.read(Setting::Colors[2]), 2);
}

TEST(SettingsFile, WritesReadBackThroughAnotherOpen) {
    TemporaryFolder folder;
    const std::string path = (folder / "SysSet.ini").string();
    // The Devices entries are written first, so the test also shows that writing other keys leaves
    // them intact.
    std::ofstream(path) << "[Devices]\nCOM7=/dev/serial/by-id/probe\nCOM7_ID=USB\\VID_1209\n";
    SettingsFile file(path);
    file.write(Setting::Port, 7);
    file.write(Setting::PowerCurve, 1);
    file.write(Setting::Operator, "Lin Wei");
    // A second SettingsFile on the same path shows that the writes reached the file rather than
    // staying in memory.
    const SettingsFile again(path);
    EXPECT_EQ(again.read(Setting::Port), 7);
    EXPECT_EQ(again.read(Setting::PowerCurve), 1);
    EXPECT_EQ(again.read(Setting::Operator), "Lin Wei");
    EXPECT_EQ(again.devicePath(7), "/dev/serial/by-id/probe");
    EXPECT_EQ(again.deviceIdentity(7), "USB\\VID_1209");
}

} // namespace
