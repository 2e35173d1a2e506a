#pragma once

#include <string>
#include <vector>

#include "instrument/instrument_settings.h"

// The names of the instrument settings page's lists, in the order of the values the
// instrument holds: the page shows them, and the commands without a window print them.
std::vector<std::string> triggerNames();   // Trigger
std::vector<std::string> thdMethodNames(); // ThdArithmetic
std::vector<std::string> switchNames();    // FtSlopeSwitch: off, on
std::vector<std::string> rangeModeNames(); // LockRangeSwitch: automatic, fixed

// The smoothing filter's list shows 1 ... 40 for FT 0 ... 39.
inline constexpr int SmoothingSteps = 40;

// The bus rate the instrument's Rs485Baudrate code names: 19200 or 115200.
int busBaudRate(const Instrument_SetDataType& settings);
