#include "link/answer_decoder.h"

#include <algorithm>
#include <cstring>

namespace {

// Address, function and byte count before the data of a read; the CRC after it.
constexpr std::size_t ReadHeaderBytes = 3;
constexpr std::size_t AcknowledgedRegisterEnd = 5;
constexpr std::size_t CrcBytes = 2;

// The bytes between the header and the CRC; empty for a frame too short to have any.
std::span<const std::uint8_t> dataOf(std::span<const std::uint8_t> frame, std::size_t header) {
    if (frame.size() < header + CrcBytes)
        return {};
    return frame.subspan(header, frame.size() - header - CrcBytes);
}

// Fills `target` from the front of `data`, as far as both reach.
template <typename Record>
void fill(Record& target, std::span<const std::uint8_t> data) {
    std::memcpy(&target, data.data(), std::min(sizeof target, data.size()));
}

// An answer of kind `Kind` with its `field` filled from `data`.
template <typename Kind, typename Field>
Kind filled(Field Kind::*field, std::span<const std::uint8_t> data) {
    Kind answer{};
    fill(answer.*field, data);
    return answer;
}

Answer decodeRead(std::span<const std::uint8_t> frame, std::optional<std::uint16_t> firstRegister) {
    const auto data = dataOf(frame, ReadHeaderBytes);
    switch (frame.size()) {
    case AnswerLength::Settings:
        return filled(&SettingsAnswer::image, data);
    case AnswerLength::Measurement:
        return filled(&MeasurementAnswer::fields, data);
    case AnswerLength::RecordingHeader:
        return filled(&RecordingHeaderAnswer::header, data);
    case AnswerLength::RecordingPacket:
        return filled(&RecordingPacketAnswer::packet, data);
    case AnswerLength::OneRegister: {
        OneRegisterAnswer answer = filled(&OneRegisterAnswer::data, data);
        answer.slave = frame[0];
        return answer;
    }
    case AnswerLength::TwoRegisters: {
        TwoRegisterAnswer answer = filled(&TwoRegisterAnswer::data, data);
        answer.firstRegister = firstRegister;
        return answer;
    }
    default:
        return OtherAnswer{};
    }
}

// The register is in bytes 3 and 4, after the byte that echoes the write's count; the rest
// of an acknowledgement is the instrument's own.
Acknowledgement decodeAcknowledgement(std::span<const std::uint8_t> frame) {
    if (frame.size() < AcknowledgedRegisterEnd)
        return {};
    return {std::uint16_t(frame[3] | frame[4] << 8)};
}

} // namespace

void MeasurementAnswer::applyTo(SamplingDataType& measurement) const {
    std::memcpy(&measurement, fields.data(), fields.size());
}

Answer decodeAnswer(std::span<const std::uint8_t> frame,
                    std::optional<std::uint16_t> firstRegister) {
    if (frame.size() < 2)
        return OtherAnswer{};
    if (frame[1] == FunctionCode::Read)
        return decodeRead(frame, firstRegister);
    if (frame[1] == FunctionCode::WriteAcknowledge)
        return decodeAcknowledgement(frame);
    return OtherAnswer{};
}
