#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The CRC register after every prefix of a stream of bytes, so that whether a span of the
// stream is a frame with a valid CRC-16/MODBUS (its last two bytes the CRC of the rest, low
// byte first) is answered in constant time, whatever the span's length.
//
// The register after a span is a linear function of the register before it and of the
// span's bytes. A frame is valid exactly when the CRC over all its bytes is 0, which gives
// registers[end] == shift(registers[start] ^ 0xFFFF) with `shift` the effect of `length`
// zero bytes on the register; that effect is tabled once per length (CrcShifts).
class CrcShifts {
public:
    // Tables the effect of `length` zero bytes for each of `lengths`.
    explicit CrcShifts(std::span<const std::size_t> lengths);

    // The register `length` zero bytes turn `crc` into; `length` must be one of those tabled.
    std::uint16_t shifted(std::uint16_t crc, std::size_t length) const;

private:
    struct Shift {
        std::uint16_t low[256];
        std::uint16_t high[256];
    };
    std::vector<Shift> shifts_;
    std::vector<int> tableOfLength_; // index into shifts_, -1 where there is none
};

class CrcSpans {
public:
    // `shifts` holds the frame lengths validFrame() is asked about; it must outlive this.
    explicit CrcSpans(const CrcShifts& shifts) : shifts_(&shifts) {}

    void push(std::uint8_t byte);
    // Forgets the first `count` bytes; positions count from the first byte kept.
    void dropFront(std::size_t count);
    std::size_t size() const { return registers_.size() - 1; }

    // Whether bytes start ... start + length - 1 (all pushed) form a frame with a valid CRC.
    bool validFrame(std::size_t start, std::size_t length) const;

private:
    const CrcShifts* shifts_;
    std::vector<std::uint16_t> registers_{0xFFFF};
};
