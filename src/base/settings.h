#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/ini_store.h"

// The console's own settings file, SysSet.ini: every key with its section, the text read
// when the key is missing, and the values the key can hold. Every reader and writer of the
// file goes through this table.

struct IntegerSetting {
    std::string_view section;
    std::string_view key;
    std::int32_t fallback; // read when the key is missing or holds no number
    std::int32_t lowest;   // the values the key can hold
    std::int32_t highest;

    bool holds(std::int32_t value) const { return value >= lowest && value <= highest; }
};

struct TextSetting {
    std::string_view section;
    std::string_view key;
    std::string_view fallback;
};

namespace Setting {

constexpr std::int32_t AnyInteger = INT32_MAX;

// The link: index 0-7 into the baud-rate list, the port number, the instrument's address.
inline constexpr IntegerSetting BaudIndex{"CommBaudrate", "Baudrate", 2, 0, 7};
inline constexpr IntegerSetting Port{"CommPort", "Port", 2, 0, 255};
inline constexpr IntegerSetting Address{"CommAddress", "Address", 1, 1, 255};
// The address as typed into its field, stored as it stands while the user edits it.
inline constexpr TextSetting AddressText{"CommAddress", "Address", "1"};

// View colours, 0x00BBGGRR, in the order of viewColors.
inline constexpr IntegerSetting Colors[] = {{"WaveColor", "Background", 2, 0, AnyInteger},
                                            {"WaveColor", "Scale", 2, 0, AnyInteger},
                                            {"WaveColor", "Voltage", 2, 0, AnyInteger},
                                            {"WaveColor", "Current", 2, 0, AnyInteger},
                                            {"WaveColor", "Power", 2, 0, AnyInteger}};

// Position in the theme list, index 0-2 into the pen widths, 0-2 a language and 3 the
// system's, the power curve ("1" shows it).
inline constexpr IntegerSetting ThemeIndex{"Theme", "SkinIndex", 2, 0, AnyInteger};
inline constexpr IntegerSetting PenWidthIndex{"Pen", "Width", 2, 0, 2};
inline constexpr IntegerSetting Language{"Language", "Language", 2, 0, 3};
inline constexpr IntegerSetting PowerCurve{"PowerDisplay", "Open", 2, 0, 1};

// Publishing from the window: on or off, the metrics port (0: none).
inline constexpr IntegerSetting PublishOn{"Publish", "On", 0, 0, 1};
inline constexpr IntegerSetting MetricsPort{"Publish", "MetricsPort", 0, 0, 65535};

// The main window as it was closed last: its place and size (a width of 0: never closed),
// maximised or not, and the ribbon page shown.
inline constexpr IntegerSetting WindowLeft{"Window", "Left", 0, -100000, 100000};
inline constexpr IntegerSetting WindowTop{"Window", "Top", 0, -100000, 100000};
inline constexpr IntegerSetting WindowWidth{"Window", "Width", 0, 0, 100000};
inline constexpr IntegerSetting WindowHeight{"Window", "Height", 0, 0, 100000};
inline constexpr IntegerSetting WindowMaximized{"Window", "Maximized", 0, 0, 1};
inline constexpr IntegerSetting WindowPage{"Window", "Page", 2, 0, 4};

// The views' options: labelled axes on the waveform and record views, the harmonic chart
// on a logarithmic scale ("1": on).
inline constexpr IntegerSetting LabelledAxes{"View", "LabelledAxes", 0, 0, 1};
inline constexpr IntegerSetting HarmonicLogScale{"View", "HarmonicLog", 0, 0, 1};

// Every number the file holds, for checks that go through all of them.
inline constexpr const IntegerSetting* AllIntegers[] = {
    &BaudIndex,       &Port,        &Address,      &Colors[0],       &Colors[1],   &Colors[2],
    &Colors[3],       &Colors[4],   &ThemeIndex,   &PenWidthIndex,   &Language,    &PowerCurve,
    &PublishOn,       &MetricsPort, &WindowLeft,   &WindowTop,       &WindowWidth, &WindowHeight,
    &WindowMaximized, &WindowPage,  &LabelledAxes, &HarmonicLogScale};

// The report header's texts.
inline constexpr TextSetting Project{"Print", "Project", "2"};
inline constexpr TextSetting Organization{"Print", "Organization", "2"};
inline constexpr TextSetting Operator{"Print", "Operator", "2"};

// The broker as HOST[:PORT] (none: no broker), the first level of the topics and the
// instrument's name in them (none: the port's).
inline constexpr TextSetting PublishBroker{"Publish", "Broker", ""};
inline constexpr TextSetting PublishTopic{"Publish", "Topic", "voltrane"};
inline constexpr TextSetting PublishName{"Publish", "Name", ""};

// [Places]: the folder last used for each kind of file; [Recent]: the files of each kind
// last opened or saved (Measurement1 ... Measurement8, newest first).
inline constexpr std::string_view PlacesSection = "Places";
inline constexpr std::string_view RecentSection = "Recent";

// [Devices]: the device of a port number other than the default one (`COMn`), and the
// plug-and-play identity of that port (`COMn_ID`); empty when not set.
inline constexpr std::string_view DevicesSection = "Devices";
std::string deviceKey(int portNumber);
std::string deviceIdentityKey(int portNumber);

} // namespace Setting

// The number of `setting` in `document`; its fallback where the text holds none or one the
// key cannot hold (a file damaged or edited by hand).
std::int32_t readSetting(const IniDocument& document, const IntegerSetting& setting);

// SysSet.ini at `path`, read through the table above. Reads come from the file as it was
// when opened or last written; a write changes one key (see IniFile).
class SettingsFile {
public:
    explicit SettingsFile(std::string path) : file_(std::move(path)) {}

    std::int32_t read(const IntegerSetting& setting) const;
    std::string read(const TextSetting& setting) const;
    void write(const IntegerSetting& setting, std::int32_t value);
    void write(const TextSetting& setting, std::string_view text);

    // The [Devices] entries of a port number; empty when not set.
    std::string devicePath(int portNumber) const;
    std::string deviceIdentity(int portNumber) const;

private:
    IniFile file_;
};
