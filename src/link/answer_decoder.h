#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>

#include "base/sampling_data.h"
#include "link/recording_payloads.h"
#include "link/register_map.h"

// The instrument's answers, typed. An answer carries what its frame holds between the
// header (address, function, byte count) and the CRC; nothing is read beyond the frame or
// written beyond the record it fills.

// Registers 2000-2013, two bytes each: the instrument's settings image.
struct SettingsAnswer {
    std::array<std::uint8_t, AnswerLength::Settings - 5> image{};
};

// A complete measurement: every field before ZVol.
struct MeasurementAnswer {
    std::array<std::uint8_t, MeasurementPayloadBytes> fields{};
    // Copies the fields into `measurement`, leaving those the answer does not carry.
    void applyTo(SamplingDataType& measurement) const;
};

struct RecordingHeaderAnswer {
    RecordHeaderType header{};
};

struct RecordingPacketAnswer {
    RecordInstrumentDataType packet{};
};

// A read of one register: the bus-settings scan (from address 0) or the response speed.
struct OneRegisterAnswer {
    std::uint8_t slave = 0;
    std::array<std::uint8_t, 2> data{};
};

// A read of two registers: a calibration value, or the keep-alive's answer; which one, the
// register of the read it answers tells (none when no read awaited it).
struct TwoRegisterAnswer {
    std::array<std::uint8_t, 4> data{};
    std::optional<std::uint16_t> firstRegister;
};

// A write acknowledgement: the register written, from bytes 3 and 4, low byte first; none
// for a frame too short to hold them.
struct Acknowledgement {
    std::optional<std::uint16_t> writtenRegister;
};

// A frame of no answer the console takes (another function, another length).
struct OtherAnswer {};

using Answer =
    std::variant<SettingsAnswer, MeasurementAnswer, RecordingHeaderAnswer, RecordingPacketAnswer,
                 OneRegisterAnswer, TwoRegisterAnswer, Acknowledgement, OtherAnswer>;

// The answer an intact frame (address, function, data, CRC; as the framer gives it) holds.
// Which answer a read is follows from its length; `firstRegister` is the register of the
// read it answers, where one awaited it.
Answer decodeAnswer(std::span<const std::uint8_t> frame,
                    std::optional<std::uint16_t> firstRegister = std::nullopt);
