/*
 * Fixes the byte layouts of the recording header and packet payloads at 1-byte packing, so that
 * answer bytes can be copied straight into them with memcpy. The static_asserts pin every size and
 * offset, so a changed field fails the build instead of shifting later values.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/packed_record.h"

// Samples of each channel carried by one recording packet.
inline constexpr std::size_t PacketSamples = 1024;

#pragma pack(push, 1)
// Payload of the recording header answer.
struct RecordHeaderType {
    std::uint32_t LWtemp;
    std::uint8_t BTemp[4];
    float Ftemp1;
    float U1Gene;
    float I1Gene;
};

// Payload of one recording packet.
struct RecordInstrumentDataType {
    std::uint32_t PackNumber;
    float Time_Stamp;
    std::int16_t u1_Sampling[PacketSamples];
    std::int16_t i1_Sampling[PacketSamples];
};
#pragma pack(pop)

static_assert(sizeof(RecordHeaderType) == 20);
static_assert(offsetof(RecordHeaderType, LWtemp) == 0);
static_assert(offsetof(RecordHeaderType, BTemp) == 4);
static_assert(offsetof(RecordHeaderType, Ftemp1) == 8);
static_assert(offsetof(RecordHeaderType, U1Gene) == 12);
static_assert(offsetof(RecordHeaderType, I1Gene) == 16);

// 4 bytes PackNumber + 4 bytes Time_Stamp + 2 channels × 1024 samples × 2 bytes = 4104.
static_assert(sizeof(RecordInstrumentDataType) == 4'104);
static_assert(offsetof(RecordInstrumentDataType, PackNumber) == 0);
static_assert(offsetof(RecordInstrumentDataType, Time_Stamp) == 4);
static_assert(offsetof(RecordInstrumentDataType, u1_Sampling) == 8);
static_assert(offsetof(RecordInstrumentDataType, i1_Sampling) == 2'056);
