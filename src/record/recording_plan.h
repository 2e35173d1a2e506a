#pragma once

#include <cstdint>

// What a recording asks of the instrument, from the recording page's rate and length lists.
struct RecordingPlan {
    std::uint16_t pointsPerCycle; // 16, 32 or 64 samples per 50 Hz cycle
    std::uint32_t samples;        // per channel: a whole number of packets
    float samplingRate;           // seconds per sample, as the record stores it
};

// The plan for rate list index `rate` (0-2: 800, 1600, 3200 samples per second) and length
// list index `length` (0-6: 5 ... 480 s). An index that selects nothing (typed text) gives
// 800 samples per second or 5 s. The samples are rounded up to a multiple of 1024.
RecordingPlan planRecording(int rate, int length);

// The most samples per channel a recording holds: 480 s at 3200 samples per second.
inline constexpr std::uint32_t LongestRecording = 1'536'000;

// The plan for rate list index `rate` and a length of `seconds` (1 at the least), the samples
// rounded up to a multiple of 1024 and never more than LongestRecording.
RecordingPlan planRecordingSeconds(int rate, std::uint32_t seconds);

// How long a running recording may go without its next packet before the link counts as
// failed: three packets' time, each the time of its samples and of its bytes on a line at
// `baudRate` (ten bits a byte), and never less than 5 s.
int packetWaitMs(float secondsPerSample, std::uint32_t baudRate);
