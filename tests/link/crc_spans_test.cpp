/*
 * Checks CrcSpans against GetCRC computed directly over each span. CrcShifts is built once from
 * the frame lengths of interest and given to the spans. Bytes are pushed one at a time, and
 * validFrame then tells whether a span ends in its CRC. Asking about a length the shifts were not
 * built for throws std::logic_error. dropFront renumbers what remains from zero.
 */
#include "link/crc_spans.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "link/crc.h"

namespace {

// A valid span ends in the CRC of the bytes before it, low byte first, so the CRC covers length -
// 2 bytes.
bool validByDirectCrc(const std::vector<std::uint8_t>& bytes, std::size_t start,
                      std::size_t length) {
    const std::uint16_t crc = GetCRC(bytes.data() + start, std::int32_t(length - 2));
    return bytes[start + length - 2] == (crc & 0xFF) && bytes[start + length - 1] == (crc >> 8);
}

// Random bytes with valid frames of every length put in at random places: the constant-time
// answer agrees with a CRC over the span, for every span of every length.
TEST(CrcSpans, AgreesWithTheCrcOverEverySpan) {
    const std::vector<std::size_t> lengths{4, 5, 7, 9, 25, 64, 300};
    const CrcShifts shifts(lengths);
    // The fixed seed gives the same bytes and positions on every run, so a failure repeats.
    std::mt19937 random(7);
    std::vector<std::uint8_t> bytes(3000);
    for (std::uint8_t& byte : bytes)
        byte = std::uint8_t(random());
    for (int k = 0; k < 60; ++k) {
        // The planted lengths cycle through all seven, so the 60 frames give nine of each of the
        // first four lengths and eight of each of the others.
        const std::size_t length = lengths[std::size_t(k) % lengths.size()];
        // start stays below bytes.size() - length, so a planted frame always fits.
        const std::size_t start = random() % (bytes.size() - length);
        const std::uint16_t crc = GetCRC(bytes.data() + start, std::int32_t(length - 2));
        bytes[start + length - 2] = std::uint8_t(crc & 0xFF);
        bytes[start + length - 1] = std::uint8_t(crc >> 8);
    }
    CrcSpans spans(shifts);
    for (const std::uint8_t byte : bytes)
        spans.push(byte);
    int valid = 0;
    for (const std::size_t length : lengths)
        for (std::size_t start = 0; start + length <= bytes.size(); ++start) {
            const bool expected = validByDirectCrc(bytes, start, length);
            // Every start is checked, not just the planted ones, so random spans that happen to
            // end in a matching CRC must agree too. The message names the failing span.
            ASSERT_EQ(spans.validFrame(start, length), expected) << start << " " << length;
            valid += expected;
        }
    EXPECT_GE(valid, 30) << "the frames put in are found (later ones may overwrite earlier)";
}

// Dropping bytes at the front renumbers the rest and keeps their answers.
TEST(CrcSpans, DroppingTheFrontKeepsTheRest) {
    const std::vector<std::size_t> lengths{5};
    const CrcShifts shifts(lengths);
    std::vector<std::uint8_t> frame{1, 3, 0};
    const std::uint16_t crc = GetCRC(frame.data(), 3);
    frame.push_back(std::uint8_t(crc & 0xFF));
    frame.push_back(std::uint8_t(crc >> 8));
    CrcSpans spans(shifts);
    // Three leading bytes put the frame at index 3, which dropFront(3) then moves to 0.
    for (const std::uint8_t byte : {0x11, 0x22, 0x33})
        spans.push(byte);
    for (const std::uint8_t byte : frame)
        spans.push(byte);
    EXPECT_TRUE(spans.validFrame(3, 5));
    spans.dropFront(3);
    EXPECT_EQ(spans.size(), 5u);
    EXPECT_TRUE(spans.validFrame(0, 5));
    // The shifts were built for length 5 only.
    EXPECT_THROW((void)spans.validFrame(0, 4), std::logic_error) << "no table for 4";
}

} // namespace
