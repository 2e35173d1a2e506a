#pragma once

#include <array>
#include <cstdint>

// The values the calibration console writes into the instrument's calibration registers.

// The four bytes of a single-precision value, least significant first: two registers.
std::array<std::uint8_t, 4> floatRegisters(float value);

// The word `value`, low byte first: one register.
std::array<std::uint8_t, 2> wordRegister(std::uint16_t value);

// The phase correction register's value for an angle in degrees: the time the angle spans
// at 50 Hz, in seconds.
float angleCorrection(float degrees);

// The value a two-register answer carries, its bytes in the order received (least
// significant first).
float floatOfRegisters(const std::array<std::uint8_t, 4>& bytes);
