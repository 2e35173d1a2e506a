#pragma once

#include <array>
#include <cstdint>

// CRC-16/MODBUS of the first `Length` bytes of `Data`: initial value 0xFFFF, reflected
// polynomial 0xA001, no final XOR. Frames carry it low byte first.
std::uint16_t GetCRC(const std::uint8_t* Data, std::int32_t Length);

// The table of the register's effect of each byte value.
extern const std::array<std::uint16_t, 256> CrcTable;

// The CRC register after one more byte: GetCRC starts at 0xFFFF and steps through the data.
inline std::uint16_t crcStep(std::uint16_t crc, std::uint8_t byte) {
    return static_cast<std::uint16_t>((crc >> 8) ^ CrcTable[(crc ^ byte) & 0xFF]);
}
