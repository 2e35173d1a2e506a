#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "instrument/instrument_settings.h"

// What the instrument settings page shows of the settings image, as texts and list
// positions, and the way between the two.
struct SettingsForm {
    std::string ctDelay;   // External_CT_Delay
    std::string ct;        // CT
    std::string pt;        // PT
    std::string crossover; // Crossover_Filter, µs
    std::string stopTime;  // StopTime, s
    int trigger = -1;      // list positions; -1 selects nothing
    int thd = -1;
    int smoothing = -1;
    int slope = -1;
    int rangeMode = -1;
    int voltageRange = -1;
    int currentRange = -1;
};

// The page's texts and positions for `settings`: numbers in the general float-to-text form
// with `decimalSeparator`, list positions as stored (a position past a list's end selects
// nothing there).
SettingsForm formOf(const Instrument_SetDataType& settings, char decimalSeparator);

// Message entries of the language files for the texts that cannot be saved, in the order
// the page checks them: an empty CT phase (6), an empty or "0" CT ratio (7), a "0" or empty
// PT ratio (8), an empty crossover time (9), an empty stop time (10). Only the text "0"
// counts as zero here. A text that holds no number of its field's kind (a paste the key
// filter did not see) gives its field's message too, after the checks above.
std::vector<std::size_t> formProblems(const SettingsForm& form, char decimalSeparator);

// `settings` with the page's values, or nothing when the form has problems. Crossover_Set,
// MODEL and TEMP keep their values.
std::optional<Instrument_SetDataType>
settingsOf(const SettingsForm& form, const Instrument_SetDataType& settings, char decimalSeparator);

// The bytes the page writes: registers 2000-2012.
std::vector<std::uint8_t> writeImage(const Instrument_SetDataType& settings);
