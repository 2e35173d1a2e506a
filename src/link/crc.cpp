/*
 * Builds the CRC-16/MODBUS byte table at compile time and runs the register over a buffer with it,
 * one table lookup per byte.
 */
#include "link/crc.h"

#include <array>

namespace {

constexpr std::array<std::uint16_t, 256> makeCrcTable() {
    std::array<std::uint16_t, 256> table{};
    // Each entry is what eight shift-and-XOR steps make of the byte value alone; entry 0 stays 0.
    for (unsigned byte = 0; byte < 256; ++byte) {
        std::uint16_t crc = static_cast<std::uint16_t>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<std::uint16_t>(crc >> 1);
        table[byte] = crc;
    }
    return table;
}

} // namespace

constinit const std::array<std::uint16_t, 256> CrcTable = makeCrcTable();

std::uint16_t GetCRC(const std::uint8_t* Data, std::int32_t Length) {
    std::uint16_t crc = 0xFFFF;
    // A Length of 0 or below returns 0xFFFF.
    for (std::int32_t i = 0; i < Length; ++i)
        crc = crcStep(crc, Data[i]);
    return crc;
}
