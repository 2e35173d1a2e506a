/*
 * Writes the instrument's settings from one table, fieldsOf, so the JSON, the column text and the
 * list of differences share field order and keys, and those keys are the names changedSettings
 * takes. A list setting shows by name where its index falls inside its list and as the bare number
 * otherwise.
 */
#include "command/settings_text.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "command/measurement_text.h"
#include "instrument/range_labels.h"
#include "instrument/settings_names.h"

namespace {

struct Field {
    const char* key;  // in JSON
    const char* name; // in text
    std::string value;
    bool text; // a name, quoted in JSON
};

// The shortest text that reads back as the float: 100 gives "100", 0.5 gives "0.5".
std::string number(float value) {
    char text[32];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

// The name at `index`, or the number the instrument holds where its list has none.
Field named(const char* key, const char* name, const std::vector<std::string>& names,
            unsigned index) {
    if (index < names.size())
        return {key, name, names[index], true};
    return {key, name, std::to_string(index), false};
}

// The smoothing filter is shown 1-based, FT + 1, matching what smoothing_filter takes; the current
// range names follow the model of the settings passed in.
std::vector<Field> fieldsOf(const Instrument_SetDataType& s) {
    return {
        {"ct_phase_shift_deg", "CT phase shift (deg)", number(s.External_CT_Delay), false},
        {"ct_ratio", "CT ratio", number(s.CT), false},
        {"pt_ratio", "PT ratio", number(s.PT), false},
        named("trigger", "Trigger", triggerNames(), s.Trigger),
        {"crossover_filter_us", "Crossover filter (us)", std::to_string(s.Crossover_Filter), false},
        named("range_mode", "Range mode", rangeModeNames(), s.LockRangeSwitch),
        named("voltage_range", "Voltage range", voltageRangeLabels(), s.LockRangeVolBand),
        named("current_range", "Current range", currentRangeLabels(s.MODEL), s.LockRangeAmpBand),
        named("thd_method", "THD method", thdMethodNames(), s.ThdArithmetic),
        {"smoothing_filter", "Smoothing filter", std::to_string(int(s.FT) + 1), false},
        named("slope_switch", "Slope switch", switchNames(), s.FtSlopeSwitch),
        {"integration_stop_time_s", "Integration stop time (s)", std::to_string(s.StopTime), false},
        {"address", "Address", std::to_string(s.Rs485Address), false},
        {"baud_rate", "Baud rate", std::to_string(busBaudRate(s)), false},
        {"model", "Model", std::to_string(s.MODEL), false},
    };
}

} // namespace

std::string settingsJson(const Instrument_SetDataType& settings) {
    std::string out = "{";
    for (const Field& field : fieldsOf(settings)) {
        // A comma goes before every field but the first, since out holds only "{" until one is
        // written.
        if (out.size() > 1)
            out += ',';
        out += "\"" + std::string(field.key) +
               "\":" + (field.text ? jsonString(field.value) : field.value);
    }
    return out + "}";
}

std::string settingsText(const Instrument_SetDataType& settings) {
    std::string out;
    for (const Field& field : fieldsOf(settings)) {
        char line[160];
        // Names pad to 26 columns; snprintf cuts any line longer than 159 characters.
        std::snprintf(line, sizeof line, "  %-26s %s\n", field.name, field.value.c_str());
        out += line;
    }
    return out;
}

std::string settingsNotHeld(const Instrument_SetDataType& wanted,
                            const Instrument_SetDataType& held) {
    const std::vector<Field> asWanted = fieldsOf(wanted);
    const std::vector<Field> asHeld = fieldsOf(held);
    std::string differences;
    // Both vectors come from fieldsOf, so they match in length and order; values compare as
    // printed text, so floats that print alike count as held.
    for (std::size_t k = 0; k < asWanted.size(); ++k) {
        if (asWanted[k].value == asHeld[k].value)
            continue;
        if (!differences.empty())
            differences += "; ";
        differences +=
            std::string(asWanted[k].key) + " is " + asHeld[k].value + ", not " + asWanted[k].value;
    }
    return differences;
}
