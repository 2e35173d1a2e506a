#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/quantities.h"
#include "display/harmonic_view.h"
#include "log/log_rows.h"

// A measurement as the commands without a window print it: a JSON object on one line for
// programs, a CSV row with the log's columns, or a block of aligned lines for a person.

// The key a program reads a quantity by: its identifier and its unit, "voltage_rms_v",
// "frequency_hz", "voltage_thd_percent"; a ratio has none ("power_factor"), and the
// ampere-hours and watt-hours name theirs already ("watt_hours").
std::string measurementKey(const QuantityInfo& quantity);

// The harmonic orders the commands print: 0 (DC) to 50.
inline constexpr int PrintedHarmonicOrders = 51;

// {"time":"2026-12-13T09:30:00.250+01:00","seq":1,"voltage_rms_v":219.99,...,
// "voltage_range":"250 V","current_range":"2.0 A"}: numbers as they read back into the same
// 32-bit value, null where there is none. With `harmonics`, also "voltage_harmonics_v" and
// "current_harmonics_a": the RMS of orders 0-50. No line end.
std::string measurementJson(const LogRow& row, std::uint64_t seq,
                            const HarmonicSpectra* harmonics = nullptr);

// "#1  2026-12-13T09:30:00.250+01:00" and a line per quantity, its name, value (five
// significant digits) and unit in columns, then the ranges; each line ending in "\n".
// With `harmonics`, a table of orders 0-50 follows: order, voltage and current RMS.
std::string measurementTextBlock(const LogRow& row, std::uint64_t seq,
                                 const HarmonicSpectra* harmonics = nullptr);

// `text` as a JSON string, quotes included.
std::string jsonString(std::string_view text);
