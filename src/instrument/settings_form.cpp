#include "instrument/settings_form.h"

#include <charconv>
#include <cstring>

#include "base/number_text.h"

namespace {

// Message entries of the language files.
constexpr std::size_t EmptyCtDelay = 6;
constexpr std::size_t BadCtRatio = 7;
constexpr std::size_t BadPtRatio = 8;
constexpr std::size_t EmptyCrossover = 9;
constexpr std::size_t EmptyStopTime = 10;

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A decimal 32-bit integer text (optional sign).
std::optional<std::int32_t> integerOf(const std::string& text) {
    const std::string plain = trimmed(text);
    std::int32_t value = 0;
    const char* end = plain.data() + plain.size();
    const auto [stop, error] = std::from_chars(plain.data(), end, value);
    if (plain.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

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
    const struct {
        bool valid;
        std::size_t message;
    } fields[] = {
        {value(form.ctDelay, CtDelayRule).has_value(), EmptyCtDelay},
        {value(form.ct, RatioRule).has_value(), BadCtRatio},
        {value(form.pt, RatioRule).has_value(), BadPtRatio},
        {value(form.crossover, CrossoverRule).has_value(), EmptyCrossover},
        {value(form.stopTime, StopTimeRule).has_value(), EmptyStopTime},
    };
    std::vector<std::size_t> problems;
    for (const auto& field : fields)
        if (!field.valid)
            problems.push_back(field.message);
    return problems;
}

std::optional<Instrument_SetDataType> settingsOf(const SettingsForm& form,
                                                 const Instrument_SetDataType& settings,
                                                 char decimalSeparator) {
    if (!formProblems(form, decimalSeparator).empty())
        return std::nullopt;
    const auto ctDelay = decimalNumber(form.ctDelay, decimalSeparator);
    const auto ct = decimalNumber(form.ct, decimalSeparator);
    const auto pt = decimalNumber(form.pt, decimalSeparator);
    const auto crossover = integerOf(form.crossover);
    const auto stopTime = integerOf(form.stopTime);
    if (!ctDelay || !ct || !pt || !crossover || !stopTime)
        return std::nullopt;
    Instrument_SetDataType filled = settings;
    filled.External_CT_Delay = float(*ctDelay);
    filled.CT = float(*ct);
    filled.PT = float(*pt);
    filled.Trigger = positionOf(form.trigger);
    filled.Crossover_Filter = std::uint16_t(*crossover); // the low 16 bits
    filled.LockRangeSwitch = positionOf(form.rangeMode);
    filled.LockRangeVolBand = positionOf(form.voltageRange);
    filled.LockRangeAmpBand = positionOf(form.currentRange);
    filled.ThdArithmetic = positionOf(form.thd);
    filled.FT = positionOf(form.smoothing);
    filled.FtSlopeSwitch = positionOf(form.slope);
    filled.StopTime = std::uint32_t(*stopTime);
    return filled;
}

std::vector<std::uint8_t> writeImage(const Instrument_SetDataType& settings) {
    std::vector<std::uint8_t> image(SettingsWriteBytes);
    std::memcpy(image.data(), &settings, SettingsWriteBytes);
    return image;
}
