#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "link/crc.h"

// Answers as the instrument puts them on the line, for the framer's and decoder's tests.
using Bytes = std::vector<std::uint8_t>;

// `frame` with its CRC appended, low byte first.
inline Bytes withCrc(Bytes frame) {
    const std::uint16_t crc = GetCRC(frame.data(), std::int32_t(frame.size()));
    frame.push_back(std::uint8_t(crc & 0xFF));
    frame.push_back(std::uint8_t(crc >> 8));
    return frame;
}

// A function-3 answer from slave 1 with `payload` bytes of `fill`.
inline Bytes readAnswer(std::size_t payload, std::uint8_t fill = 0x5A) {
    Bytes frame{1, 3, std::uint8_t(payload & 0xFF)};
    frame.insert(frame.end(), payload, fill);
    return withCrc(frame);
}

// A recording packet numbered `number`, its other payload bytes `fill`.
inline Bytes packetAnswer(std::uint32_t number, std::uint8_t fill = 0x5A) {
    Bytes frame = readAnswer(4104, fill);
    frame.resize(frame.size() - 2);
    std::memcpy(&frame[3], &number, sizeof number); // low byte first
    return withCrc(frame);
}
