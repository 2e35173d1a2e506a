/*
 * Converts between the instrument's settings record and the texts and list positions of its
 * settings page. formOf fills a form from settings, and formProblems checks each typed field
 * against its InputRule. settingsOf writes a form back over a copy of the settings, but only when
 * that check finds nothing. writeImage gives the leading bytes of the record that the page sends.
 */
#include "instrument/settings_form.h"

#include <cstring>

#include "base/language_entries.h"
#include "base/number_text.h"

namespace {

// Keeps the low eight bits of a list position, so -1 (nothing selected) is stored as 255, which
// formOf later shows as a position past the end of each list shown.
std::uint8_t positionOf(int index) {
    return std::uint8_t(index);
}

} // namespace

SettingsForm formOf(const Instrument_SetDataType& settings, char decimalSeparator) {
    const auto text = [decimalSeparator](float value) {
        return formatGeneral(double(value), decimalSeparator);
    };
    SettingsForm form;
    form.ctDelay = text(settings.External_CT_Delay);
    form.ct = text(settings.CT);
    form.pt = text(settings.PT);
    // Crossover and stop time are integers, so they need no decimal separator.
    form.crossover = std::to_string(settings.Crossover_Filter);
    form.stopTime = std::to_string(settings.StopTime);
    form.trigger = settings.Trigger;
    form.thd = settings.ThdArithmetic;
    form.smoothing = settings.FT;
    form.slope = settings.FtSlopeSwitch;
    form.rangeMode = settings.LockRangeSwitch;
    form.voltageRange = settings.LockRangeVolBand;
    form.currentRange = settings.LockRangeAmpBand;
    return form;
}

std::vector<std::size_t> formProblems(const SettingsForm& form, char decimalSeparator) {
    const auto value = [decimalSeparator](const std::string& text, const InputRule& rule) {
        return ruleValue(rule, text, decimalSeparator);
    };
    // Pairs each field's validity with its message entry; the array order is the order in which
    // problems are reported.
    const struct {
        bool valid;
        std::size_t message;
    } fields[] = {
        {value(form.ctDelay, CtDelayRule).has_value(), MessageEntry::EmptyCtDelay},
        {value(form.ct, RatioRule).has_value(), MessageEntry::BadCtRatio},
        {value(form.pt, RatioRule).has_value(), MessageEntry::BadPtRatio},
        {value(form.crossover, CrossoverRule).has_value(), MessageEntry::EmptyCrossover},
        {value(form.stopTime, StopTimeRule).has_value(), MessageEntry::EmptyStopTime},
    };
    std::vector<std::size_t> problems;
    for (const auto& field : fields)
        if (!field.valid)
            problems.push_back(field.message);
    // An empty result means every field holds a value of its rule, which settingsOf relies on
    // before it dereferences those values.
    return problems;
}

std::optional<Instrument_SetDataType> settingsOf(const SettingsForm& form,
                                                 const Instrument_SetDataType& settings,
                                                 char decimalSeparator) {
    if (!formProblems(form, decimalSeparator).empty())
        return std::nullopt;
    // Every field holds a value of its rule, as formProblems found.
    const auto value = [decimalSeparator](const std::string& text, const InputRule& rule) {
        return *ruleValue(rule, text, decimalSeparator);
    };
    // Starting from a copy keeps every field the page does not show.
    Instrument_SetDataType filled = settings;
    filled.External_CT_Delay = float(value(form.ctDelay, CtDelayRule));
    filled.CT = float(value(form.ct, RatioRule));
    filled.PT = float(value(form.pt, RatioRule));
    filled.Trigger = positionOf(form.trigger);
    // The rules' ranges fit these casts: crossover 0 to 500 fits 16 bits, and stop time up to
    // 100000000 fits 32 bits.
    filled.Crossover_Filter = std::uint16_t(value(form.crossover, CrossoverRule));
    filled.LockRangeSwitch = positionOf(form.rangeMode);
    filled.LockRangeVolBand = positionOf(form.voltageRange);
    filled.LockRangeAmpBand = positionOf(form.currentRange);
    filled.ThdArithmetic = positionOf(form.thd);
    filled.FT = positionOf(form.smoothing);
    filled.FtSlopeSwitch = positionOf(form.slope);
    filled.StopTime = std::uint32_t(value(form.stopTime, StopTimeRule));
    return filled;
}

std::vector<std::uint8_t> writeImage(const Instrument_SetDataType& settings) {
    std::vector<std::uint8_t> image(SettingsWriteBytes);
    // Copies the record's first SettingsWriteBytes bytes as they lie in memory, so the record must
    // be at least that long.
    std::memcpy(image.data(), &settings, SettingsWriteBytes);
    return image;
}
