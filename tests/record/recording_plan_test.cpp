/*
 * Checks how planRecording and planRecordingSeconds turn a rate and a length into a sample count
 * rounded up to whole 1,024-sample packets, and how packetWaitMs sizes the wait for packets. Rate
 * index 0, 1 and 2 give 16, 32 and 64 points per cycle, which at 50 cycles is 800, 1600 and 3200
 * samples per second.
 */
#include "record/recording_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

// rate and length are list indices, where -1 means nothing is selected.
struct PlanCase {
    const char* name;
    int rate;
    int length;
    std::uint16_t pointsPerCycle;
    std::uint32_t samples;
};

class RecordingPlanTest : public testing::TestWithParam<PlanCase> {};

TEST_P(RecordingPlanTest, RoundsUpToWholePackets) {
    const PlanCase& c = GetParam();
    const RecordingPlan plan = planRecording(c.rate, c.length);
    EXPECT_EQ(plan.pointsPerCycle, c.pointsPerCycle);
    EXPECT_EQ(plan.samples, c.samples);
    // samplingRate is seconds per sample: for example, 16 points × 50 = 800, so the rate is 1/800.
    EXPECT_EQ(plan.samplingRate, float(1.0 / (c.pointsPerCycle * 50)));
}

// Sixty seconds at 800 is 48,000 samples, rounded up to 47 packets, or 48,128. An index past
// either list falls back to 800 and five seconds: 4,000 samples, rounded up to 4,096.
INSTANTIATE_TEST_SUITE_P(
    Lists, RecordingPlanTest,
    testing::Values(PlanCase{"FiveSecondsAt800", 0, 0, 16, 4096},
                    PlanCase{"ThirtySecondsAt1600", 1, 2, 32, 48128},
                    PlanCase{"SixtySecondsAt800", 0, 3, 16, 48128},
                    PlanCase{"TwoMinutesAt3200", 2, 4, 64, 384000},
                    PlanCase{"EightMinutesAt3200", 2, 6, 64, 1536000},
                    PlanCase{"NothingSelectedIs800And5Seconds", -1, -1, 16, 4096},
                    PlanCase{"PastTheListsIs800And5Seconds", 3, 7, 16, 4096}),
    [](const testing::TestParamInfo<PlanCase>& test) { return std::string(test.param.name); });

// A length of its own: whole packets, at least one second, never past the longest recording.
TEST(RecordingPlanSeconds, RoundsToWholePacketsWithinTheLongest) {
    // Each tuple is rate index, seconds and expected samples. Seven seconds at 3200 is 22,400,
    // rounded up to 22,528. Zero seconds counts as one second. Requests past 480 s at 3200 clamp
    // to 1,536,000.
    const std::tuple<int, std::uint32_t, std::uint32_t> cases[] = {
        {0, 1, 1024},      {0, 2, 2048},      {2, 7, 22528},      {1, 0, 2048},
        {2, 480, 1536000}, {2, 481, 1536000}, {0, 1920, 1536000}, {0, 4000000, 1536000},
    };
    for (const auto& [rate, seconds, samples] : cases)
        EXPECT_EQ(planRecordingSeconds(rate, seconds).samples, samples) << rate << " " << seconds;
}

// 800 samples per second is 1,280 ms a packet; its 4,109 bytes take 357 ms at 115200 baud
// and 4,280 ms at 9600.
TEST(PacketWait, ThreePacketsTimeAndNeverUnderFiveSeconds) {
    // The wait is three times a packet's time plus its transfer time, with a floor of 5,000 ms: 3
    // × (1280 + 4280) = 16,680 at 9600 baud, while 3 × (1280 + 357) = 4,911 is raised to 5,000.
    const struct {
        float secondsPerSample;
        std::uint32_t baudRate;
        int waitMs;
    } cases[] = {{1.0f / 3200, 115200, 5000},
                 {1.0f / 800, 115200, 5000},
                 {1.0f / 800, 9600, 16680},
                 {1.0f / 800, 4800, 29521}};
    for (const auto& c : cases)
        EXPECT_EQ(packetWaitMs(c.secondsPerSample, c.baudRate), c.waitMs)
            << c.secondsPerSample << " s, " << c.baudRate << " baud";
}

} // namespace
