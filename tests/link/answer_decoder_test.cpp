/*
 * Tests decodeAnswer, which turns one framed answer into a variant whose kind follows from the
 * function code and, for reads, the data length. Read answers are built with counting data so any
 * byte taken from the wrong offset shows up in a byte comparison. A measurement answer is applied
 * onto the console's sampling record and must leave the fields after its data as they were.
 */
#include "base/packed_value.h"
#include "link/answer_decoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "link/answer_bytes.h"

namespace {

// A read answer from `slave` whose data bytes count up from `first`.
Bytes countingAnswer(std::size_t dataBytes, std::uint8_t first = 1, std::uint8_t slave = 1) {
    // The header bytes are slave, function 3 and the low byte of the data length; counting data
    // makes every byte distinct.
    Bytes frame{slave, 3, std::uint8_t(dataBytes & 0xFF)};
    for (std::size_t k = 0; k < dataBytes; ++k)
        frame.push_back(std::uint8_t(first + k));
    return withCrc(frame);
}

template <typename Kind>
Kind decodedAs(const Bytes& frame) {
    const Answer answer = decodeAnswer(frame);
    // On a wrong kind the failure prints the variant's index, and a default Kind is returned so
    // the test can go on.
    EXPECT_TRUE(std::holds_alternative<Kind>(answer)) << "index " << answer.index();
    return std::holds_alternative<Kind>(answer) ? std::get<Kind>(answer) : Kind{};
}

// The data bytes of a frame as a record of type T.
template <typename T>
bool carries(const T& record, const Bytes& frame) {
    // Data start at offset 3, after slave, function and count.
    return std::memcmp(&record, frame.data() + 3, sizeof record) == 0;
}

TEST(AnswerDecoder, EachReadLengthIsItsOwnAnswer) {
    const Bytes settings = countingAnswer(28);
    EXPECT_TRUE(carries(decodedAs<SettingsAnswer>(settings).image, settings));
    const Bytes measurement = countingAnswer(2148);
    EXPECT_TRUE(carries(decodedAs<MeasurementAnswer>(measurement).fields, measurement));
    const Bytes header = countingAnswer(20);
    EXPECT_TRUE(carries(decodedAs<RecordingHeaderAnswer>(header).header, header));
    const Bytes packet = countingAnswer(4104);
    EXPECT_TRUE(carries(decodedAs<RecordingPacketAnswer>(packet).packet, packet));
    const Bytes two = countingAnswer(4);
    EXPECT_TRUE(carries(decodedAs<TwoRegisterAnswer>(two).data, two));
    // Two data bytes from slave 0 decode as a one-register answer that keeps the slave, as the bus
    // scan needs.
    const OneRegisterAnswer scan = decodedAs<OneRegisterAnswer>(countingAnswer(2, 0x40, 0));
    EXPECT_EQ(scan.slave, 0);
    EXPECT_EQ(valueOf(scan.data), (std::array<std::uint8_t, 2>{0x40, 0x41}));
}

TEST(AnswerDecoder, AnAcknowledgementNamesTheRegisterLowByteFirst) {
    // The register comes from bytes 3 and 4, low byte first: 0xD0 0x07 gives 0x07D0 = 2000, 0x40
    // 0x1F gives 0x1F40 = 8000.
    EXPECT_EQ(decodedAs<Acknowledgement>(withCrc({1, 9, 13, 0xD0, 0x07})).writtenRegister, 2000);
    EXPECT_EQ(decodedAs<Acknowledgement>(withCrc({0, 9, 2, 0x40, 0x1F})).writtenRegister, 8000);
    // Four bytes with no CRC still decode as an acknowledgement, but with no register.
    EXPECT_FALSE(decodedAs<Acknowledgement>(Bytes{1, 9, 0, 0}).writtenRegister);
}

TEST(AnswerDecoder, FramesOfNoAnswerAreOther) {
    // A read with 10 data bytes, function 0x10, a single byte and an empty frame are each
    // OtherAnswer.
    for (const Bytes& frame : {countingAnswer(10), withCrc({1, 0x10, 0}), Bytes{1}, Bytes{}})
        EXPECT_TRUE(std::holds_alternative<OtherAnswer>(decodeAnswer(frame)));
}

// The console keeps what the instrument does not send: the fields after the answer's.
TEST(AnswerDecoder, AMeasurementLeavesTheFieldsItDoesNotCarry) {
    SamplingDataType shown{};
    shown.TestTime = 46000.5;
    shown.ZVol[3] = 1.25f;
    // applyTo overwrites only the first MeasurementPayloadBytes of the record; TestTime and ZVol
    // lie after them.
    decodedAs<MeasurementAnswer>(countingAnswer(2148)).applyTo(shown);
    EXPECT_EQ(valueOf(shown.TestTime), 46000.5);
    EXPECT_EQ(shown.ZVol[3], 1.25f);
    EXPECT_EQ(std::memcmp(&shown, countingAnswer(2148).data() + 3, MeasurementPayloadBytes), 0);
}

} // namespace
