#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "instrument/input_filter.h"
#include "instrument/instrument_settings.h"

// The kind and range of number each field of the page takes.
inline constexpr InputRule CtDelayRule{InputType::SignedDecimal, -30, 30};
inline constexpr InputRule RatioRule{InputType::SignedDecimal, -100000, 100000, false};
inline constexpr InputRule CrossoverRule{InputType::UnsignedInteger, 0, 500};
inline constexpr InputRule StopTimeRule{InputType::UnsignedInteger, 0, 100'000'000};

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

// Message entries of the language files for the fields that cannot be saved, one per field
// in the order the page checks them: the CT phase (6), the CT ratio (7), the PT ratio (8), the
// crossover time (9), the stop time (10). A field cannot be saved when it holds no value of
// its rule (see ruleValue): empty, no number of the rule's kind, outside its range, or a
// ratio of zero however it is written ("0.0", "00").
std::vector<std::size_t> formProblems(const SettingsForm& form, char decimalSeparator);

// `settings` with the page's values, or nothing when the form has problems. Crossover_Set,
// MODEL and TEMP keep their values.
std::optional<Instrument_SetDataType>
settingsOf(const SettingsForm& form, const Instrument_SetDataType& settings, char decimalSeparator);

// The bytes the page writes: registers 2000-2012.
std::vector<std::uint8_t> writeImage(const Instrument_SetDataType& settings);
