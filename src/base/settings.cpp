/*
 * Turns the setting table into reads and writes on an IniFile. Integer reads pass through a range
 * check that gives the fallback for any value the setting cannot hold; text reads and both writes
 * go to the file unchanged, and the [Devices] keys are built from the port number.
 */
#include "base/settings.h"

std::string Setting::deviceKey(int portNumber) {
    return "COM" + std::to_string(portNumber);
}

// Port 7 gives "COM7", and its identity key "COM7_ID".
std::string Setting::deviceIdentityKey(int portNumber) {
    return deviceKey(portNumber) + "_ID";
}

namespace {

// A value outside lowest..highest reads as the fallback: 300 for Port (0-255) gives 2.
std::int32_t held(const IntegerSetting& setting, std::int32_t value) {
    return setting.holds(value) ? value : setting.fallback;
}

} // namespace

std::int32_t readSetting(const IniDocument& document, const IntegerSetting& setting) {
    return held(setting, document.readInteger(setting.section, setting.key, setting.fallback));
}

std::int32_t SettingsFile::read(const IntegerSetting& setting) const {
    return held(setting, file_.readInteger(setting.section, setting.key, setting.fallback));
}

std::string SettingsFile::read(const TextSetting& setting) const {
    return file_.readString(setting.section, setting.key, setting.fallback);
}

void SettingsFile::write(const IntegerSetting& setting, std::int32_t value) {
    file_.writeInteger(setting.section, setting.key, value);
}

void SettingsFile::write(const TextSetting& setting, std::string_view text) {
    file_.writeString(setting.section, setting.key, text);
}

std::string SettingsFile::devicePath(int portNumber) const {
    return file_.readString(Setting::DevicesSection, Setting::deviceKey(portNumber), "");
}

std::string SettingsFile::deviceIdentity(int portNumber) const {
    return file_.readString(Setting::DevicesSection, Setting::deviceIdentityKey(portNumber), "");
}
