#pragma once

#include <string>

#include "instrument/instrument_settings.h"

// The instrument's settings as the commands without a window print them, as the settings
// page reads them: the lists by name, the ranges by the names of the instrument's model.

// {"ct_phase_shift_deg":0,"ct_ratio":1,...,"baud_rate":115200,"model":20}. No line end.
std::string settingsJson(const Instrument_SetDataType& settings);
// A line per setting, its name and value in columns, each ending in "\n".
std::string settingsText(const Instrument_SetDataType& settings);
// The settings `held` differs from `wanted` in, by the names above: "ct_ratio is 1, not 100",
// joined by "; "; empty where every one is as wanted.
std::string settingsNotHeld(const Instrument_SetDataType& wanted,
                            const Instrument_SetDataType& held);
