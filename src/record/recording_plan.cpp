/*
 * Turns the recording page's list positions into the request sent to the instrument and into the
 * wait of the packet watchdog. The sample count is points per cycle × 50 cycles × seconds, rounded
 * up to whole packets and capped at LongestRecording. For example, 16 points for 5 s gives 4000
 * samples, rounded up to 4096.
 */
#include "record/recording_plan.h"

#include <algorithm>
#include <array>

#include "link/recording_payloads.h"
#include "link/register_map.h"

namespace {

constexpr std::array<std::uint32_t, 7> LengthSeconds{5, 10, 30, 60, 120, 240, 480};
constexpr std::uint32_t CyclesPerSecond = 50;

template <typename List>
auto pick(const List& list, int index) {
    // An index out of range, including -1 for nothing selected, falls back to the first entry.
    return index >= 0 && std::size_t(index) < std::size(list) ? list[std::size_t(index)] : list[0];
}

} // namespace

RecordingPlan planRecording(int rate, int length) {
    return planRecordingSeconds(rate, pick(LengthSeconds, length));
}

RecordingPlan planRecordingSeconds(int rate, std::uint32_t seconds) {
    const std::uint16_t pointsPerCycle = pick(RecordingPointsPerCycle, rate);
    // Computed in 64 bits so the product cannot overflow before the cap; 0 seconds counts as 1.
    const std::uint64_t wanted =
        std::uint64_t(pointsPerCycle) * CyclesPerSecond * std::max<std::uint32_t>(seconds, 1);
    const std::uint64_t samples = (wanted + PacketSamples - 1) / PacketSamples * PacketSamples;
    return {pointsPerCycle, std::uint32_t(std::min<std::uint64_t>(samples, LongestRecording)),
            float(1.0 / pointsPerCycle / CyclesPerSecond)};
}

int packetWaitMs(float secondsPerSample, std::uint32_t baudRate) {
    constexpr double ShortestWaitMs = 5000;
    constexpr double BitsPerByte = 10;
    const double samplesMs = 1000.0 * PacketSamples * double(secondsPerSample);
    const double lineMs = 1000.0 * AnswerLength::RecordingPacket * BitsPerByte / baudRate;
    // At 800 samples per second a packet's samples take 1280 ms, so the wait is 3 × (1280 + line
    // time). The 5000 ms floor applies when that stays below it.
    return int(std::max(ShortestWaitMs, 3 * (samplesMs + lineMs)));
}
