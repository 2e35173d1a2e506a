#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "base/sampling_data.h"

// The quantities of a measurement as the parameter table shows them, in its order.
enum class Quantity : std::size_t {
    VoltageRms,
    VoltagePeak,
    VoltageDc,
    Frequency,
    VoltageCrestFactor,
    VoltageThd,
    CurrentRms,
    CurrentPeak,
    CurrentDc,
    Phase,
    CurrentCrestFactor,
    CurrentThd,
    ActivePower,
    ApparentPower,
    ReactivePower,
    PowerFactor,
    Impedance,
    AmpereHours,
    WattHours,
    IntegrationTime,
    AveragePower,
};

inline constexpr std::size_t QuantityCount = 21;

// What every part that names, reads or writes a quantity shares: a stable identifier for
// files and programs, its name in each language (simplified Chinese, traditional Chinese,
// English, the order of the language files), its unit, and where the record holds it.
struct QuantityInfo {
    Quantity quantity;
    std::string_view id;                   // snake_case, never changes: "voltage_rms"
    std::array<std::string_view, 3> names; // by Language
    std::string_view unit;                 // "V", "Hz", "%", or empty for a ratio
    // The value as the record holds it; THD is held as a fraction.
    double (*held)(const SamplingDataType&);
    double toUnit; // held value × toUnit is the value in `unit`

    double valueIn(const SamplingDataType& measurement) const { return held(measurement) * toUnit; }
};

const std::array<QuantityInfo, QuantityCount>& quantities();
const QuantityInfo& quantityInfo(Quantity quantity);
