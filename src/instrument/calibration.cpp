/*
 * Converts calibration values to and from the byte form of the instrument's registers.
 */
#include "instrument/calibration.h"

#include <cstring>

namespace {

constexpr double DegreesPerPeriod = 360;
constexpr double SecondsPerPeriod = 0.02;

} // namespace

std::array<std::uint8_t, 4> floatRegisters(float value) {
    std::array<std::uint8_t, 4> bytes{};
    // The float's bytes are copied as they lie in memory, four bytes filling two registers.
    std::memcpy(bytes.data(), &value, bytes.size());
    return bytes;
}

std::array<std::uint8_t, 2> wordRegister(std::uint16_t value) {
    // For 0x1234 the bytes are 0x34, then 0x12.
    return {std::uint8_t(value & 0xFF), std::uint8_t(value >> 8)};
}

float angleCorrection(float degrees) {
    // An angle is a fraction of a 360-degree period lasting 0.02 s. For example, 90 degrees gives
    // 0.005 s, and 1 degree about 0.0000556 s.
    return float(double(degrees) / DegreesPerPeriod * SecondsPerPeriod);
}

float floatOfRegisters(const std::array<std::uint8_t, 4>& bytes) {
    float value = 0;
    std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}
