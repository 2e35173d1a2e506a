/*
 * Answers, at a fixed cost per question, whether a span of a byte stream carries a valid
 * CRC-16/MODBUS. CrcSpans keeps the register after every prefix of the stream. CrcShifts tables,
 * for each frame length it is given, what that many zero bytes do to a register. validFrame joins
 * the two.
 */
#include "link/crc_spans.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "link/crc.h"

// The images of the sixteen unit registers under `length` zero bytes give the image of any
// register, a byte at a time.
CrcShifts::CrcShifts(std::span<const std::size_t> lengths) {
    // Sorting and dropping duplicates lets the unit registers advance once, shortest length first,
    // each length reusing the zero bytes already applied: lengths {8, 5, 8} advance 5 steps,
    // table, then 3 more.
    std::vector<std::size_t> sorted(lengths.begin(), lengths.end());
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::array<std::uint16_t, 16> units{};
    for (std::size_t bit = 0; bit < 16; ++bit)
        units[bit] = static_cast<std::uint16_t>(1u << bit);
    std::size_t shifted = 0;
    shifts_.reserve(sorted.size());
    for (const std::size_t length : sorted) {
        for (; shifted < length; ++shifted)
            for (std::uint16_t& unit : units)
                unit = crcStep(unit, 0);
        // Lengths in between keep -1, which shifted() refuses.
        if (tableOfLength_.size() <= length)
            tableOfLength_.resize(length + 1, -1);
        tableOfLength_[length] = int(shifts_.size());
        Shift& shift = shifts_.emplace_back();
        // The image of a register is the XOR of the images of its set bits, so the entry for a
        // byte value XORs the images of that value's bits: low for bits 0 to 7, high for bits 8 to
        // 15. Value 3 gives units[0] ^ units[1].
        for (unsigned value = 0; value < 256; ++value) {
            std::uint16_t low = 0;
            std::uint16_t high = 0;
            for (unsigned bit = 0; bit < 8; ++bit)
                if (value & (1u << bit)) {
                    low ^= units[bit];
                    high ^= units[bit + 8];
                }
            shift.low[value] = low;
            shift.high[value] = high;
        }
    }
}

void CrcSpans::push(std::uint8_t byte) {
    // registers_ starts with 0xFFFF, so back() always exists and registers_[i] is the register
    // after the first i bytes kept.
    registers_.push_back(crcStep(registers_.back(), byte));
}

void CrcSpans::dropFront(std::size_t count) {
    // Clamped to size(), so the register at the new front stays and serves as the one before
    // position 0.
    registers_.erase(registers_.begin(),
                     registers_.begin() + std::ptrdiff_t(std::min(count, size())));
}

std::uint16_t CrcShifts::shifted(std::uint16_t crc, std::size_t length) const {
    if (length >= tableOfLength_.size() || tableOfLength_[length] < 0)
        throw std::logic_error("CrcShifts: a length it has no table for");
    const Shift& shift = shifts_[std::size_t(tableOfLength_[length])];
    // crc 0x0102 gives low[0x02] ^ high[0x01].
    return static_cast<std::uint16_t>(shift.low[crc & 0xFF] ^ shift.high[crc >> 8]);
}

bool CrcSpans::validFrame(std::size_t start, std::size_t length) const {
    // The bytes' own share of the end register equals the shift of 0xFFFF exactly when their CRC
    // is 0, so XORing the start register with 0xFFFF cancels it. start + length must not pass
    // size().
    const auto before = static_cast<std::uint16_t>(registers_[start] ^ 0xFFFF);
    return registers_[start + length] == shifts_->shifted(before, length);
}
