#pragma once

#include <string>
#include <variant>
#include <vector>

#include "instrument/instrument_settings.h"

// A change of one of the instrument's settings, named as --settings prints it:
// "ct_ratio=100", "trigger=DC", "smoothing_filter=20".
struct SettingChange {
    std::string name;
    std::string value;
};

// `settings` with the changes, each checked as the instrument settings page checks its field
// (numbers in their range, a ratio never 0, a list entry by its name or place); or, for the
// first change that cannot be made, why.
std::variant<Instrument_SetDataType, std::string>
changedSettings(const Instrument_SetDataType& settings, const std::vector<SettingChange>& changes);
