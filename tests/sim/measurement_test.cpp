/*
 * Checks readChannel and readPower against signals built from the signal model, with expected
 * values worked out by hand. twoPeriods samples a ChannelSignal into integer counts over two
 * periods of Points samples each. readChannel turns those counts back into RMS, peak, DC, THD and
 * crest factor. readPower combines a voltage and a current sample set with both channels' readings
 * to give phase, powers, power factor and impedance, so the channel readings must be computed
 * first.
 */
#include "measurement.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

#include "signal_model.h"

namespace {

// Samples per period; readChannel is told the same number, so the two periods come out as two
// whole cycles.
constexpr int Points = 256;

// Two periods of a channel in counts of `gene` units each.
std::vector<std::int16_t> twoPeriods(const ChannelSignal& channel, double gene,
                                     double shiftRadians = 0) {
    std::vector<std::int16_t> samples(2 * Points);
    for (int k = 0; k < 2 * Points; ++k) {
        // k / Points counts turns, so k runs over two full cycles; subtracting the shift delays
        // the channel, which is how the current is made to lag the voltage.
        const double angle = 2 * std::numbers::pi * k / Points - shiftRadians;
        // Dividing by gene turns a physical value into counts; for example a 100 RMS sine peaks at
        // 141.42, which becomes 14142 counts and fits within the int16 range.
        samples[std::size_t(k)] =
            static_cast<std::int16_t>(std::lround(instantaneousValue(channel, angle) / gene));
    }
    return samples;
}

struct ChannelCase {
    const char* name;
    ChannelSignal signal;
    double rms, peak, dc, thdF, thdR;
};

class ChannelReadingsTest : public testing::TestWithParam<ChannelCase> {};

TEST_P(ChannelReadingsTest, AgreeWithTheSignal) {
    const ChannelCase& c = GetParam();
    const double gene = 0.01;
    const ChannelReadings r = readChannel(twoPeriods(c.signal, gene), Points, gene);
    // Each tolerance allows a relative error plus one gene of rounding, so the Silence case with
    // zero RMS still has a margin of 0.01.
    EXPECT_NEAR(r.rms, c.rms, c.rms * 1e-4 + gene);
    EXPECT_NEAR(r.peak, c.peak, c.peak * 1e-3 + gene);
    EXPECT_NEAR(r.dc, c.dc, 1e-3 + gene);
    EXPECT_NEAR(r.thdF, c.thdF, 1e-4);
    EXPECT_NEAR(r.thdR, c.thdR, 1e-4);
    // Crest factor is only compared when RMS is above zero, since peak / rms has no value for
    // silence.
    if (r.rms > 0) {
        EXPECT_NEAR(r.crestFactor, r.peak / r.rms, 1e-12);
    }
}

// DC and harmonics add to the RMS in quadrature: 100 with DC 20 gives hypot(100, 20), and
// harmonics of 40 % and 30 % give sqrt(0.16 + 0.09) = 0.5 THD-F and an RMS of 50 * sqrt(1.25).
INSTANTIATE_TEST_SUITE_P(
    Signals, ChannelReadingsTest,
    testing::Values(
        ChannelCase{"PureSine", {100, 0, {}}, 100, 100 * std::numbers::sqrt2, 0, 0, 0},
        ChannelCase{
            "WithDc", {100, 20, {}}, std::hypot(100, 20), 100 * std::numbers::sqrt2 + 20, 20, 0, 0},
        // 30 % third harmonic: THD-F 0.3, THD-R 0.3 / sqrt(1.09).
        ChannelCase{"ThirdHarmonic",
                    {100, 0, {{3, 30, 0}}},
                    std::hypot(100, 30),
                    peakMagnitude({100, 0, {{3, 30, 0}}}),
                    0,
                    0.3,
                    0.3 / std::sqrt(1.09)},
        ChannelCase{"TwoHarmonics",
                    {50, 0, {{5, 40, 90}, {7, 30, 0}}},
                    50 * std::sqrt(1.25),
                    peakMagnitude({50, 0, {{5, 40, 90}, {7, 30, 0}}}),
                    0,
                    0.5,
                    0.5 / std::sqrt(1.25)},
        ChannelCase{"Silence", {0, 0, {}}, 0, 0, 0, 0, 0}),
    [](const auto& test) { return std::string(test.param.name); });

// Counts are made with a gene of +0.01 but read with -0.01, so every value changes sign: RMS and
// peak must stay positive while DC comes out as -2.
TEST(ChannelReadings, ANegativeGeneKeepsMagnitudesPositive) {
    const ChannelReadings r = readChannel(twoPeriods({10, 2, {}}, 0.01), Points, -0.01);
    EXPECT_NEAR(r.rms, std::hypot(10, 2), 0.01);
    EXPECT_GT(r.peak, 0);
    EXPECT_NEAR(r.dc, -2, 0.01);
}

struct PowerCase {
    double lagDegrees;
    double activeRatio; // active power / apparent power
    // +1 when the current lags, -1 when it leads, 0 in phase.
    double reactiveSign;
};

// How the current follows the voltage: "InPhase", "Lag60Degrees", "Lead30Degrees".
std::string loadName(const testing::TestParamInfo<PowerCase>& info) {
    // Rounds the lag and splits it by sign, so -30 gives "Lead30Degrees" and 150 gives
    // "Lag150Degrees".
    const long degrees = std::lround(info.param.lagDegrees);
    if (degrees == 0)
        return "InPhase";
    return (degrees > 0 ? "Lag" : "Lead") + std::to_string(degrees > 0 ? degrees : -degrees) +
           "Degrees";
}

class PowerReadingsTest : public testing::TestWithParam<PowerCase> {};

TEST_P(PowerReadingsTest, FollowThePhase) {
    const PowerCase& c = GetParam();
    const double lag = c.lagDegrees * std::numbers::pi / 180;
    // Genes are chosen so the peaks fit an int16: 230 * sqrt(2) / 0.02 is about 16263 counts, and
    // 5 * sqrt(2) / 0.0005 is about 14142.
    const auto u = twoPeriods({230, 0, {}}, 0.02);
    const auto i = twoPeriods({5, 0, {}}, 0.0005, lag);
    const ChannelReadings ur = readChannel(u, Points, 0.02);
    const ChannelReadings ir = readChannel(i, Points, 0.0005);
    const PowerReadings p = readPower(u, i, 0.02, 0.0005, ur, ir);
    EXPECT_NEAR(p.phaseDegrees, c.lagDegrees, 0.05);
    // Apparent power is 230 V times 5 A, that is 1150.
    EXPECT_NEAR(p.apparent, 230 * 5, 1150 * 1e-3);
    EXPECT_NEAR(p.active, 1150 * c.activeRatio, 1150 * 1e-3);
    EXPECT_NEAR(p.powerFactor, c.activeRatio, 1e-3);
    // Reactive power is expected as sign * sqrt(S² - P²); at a 60 degree lag P = 575 and Q is
    // about 995.9.
    EXPECT_NEAR(p.reactive,
                c.reactiveSign * std::sqrt(1150.0 * 1150 - std::pow(1150 * c.activeRatio, 2)),
                1150 * 2e-2);
    // 230 V over 5 A gives 46 whatever the phase.
    EXPECT_NEAR(p.impedance, 46, 0.05);
}

// A 150 degree lag has a cosine of -sqrt(3) / 2, so the active power and the power factor come out
// negative.
INSTANTIATE_TEST_SUITE_P(Loads, PowerReadingsTest,
                         testing::Values(PowerCase{0, 1, 0}, PowerCase{60, 0.5, 1},
                                         PowerCase{-30, std::sqrt(3) / 2, -1},
                                         PowerCase{150, -std::sqrt(3) / 2, 1}),
                         loadName);

TEST(PowerReadings, NoCurrentGivesNoImpedanceAndNoPowerFactor) {
    const auto u = twoPeriods({230, 0, {}}, 0.02);
    // An all-zero current with the same length as the voltage makes every product vanish; the
    // power factor and impedance are expected to be exactly 0 rather than a division result.
    const std::vector<std::int16_t> i(u.size(), 0);
    const ChannelReadings ur = readChannel(u, Points, 0.02);
    const ChannelReadings ir = readChannel(i, Points, 0.0005);
    const PowerReadings p = readPower(u, i, 0.02, 0.0005, ur, ir);
    EXPECT_EQ(p.active, 0);
    EXPECT_EQ(p.powerFactor, 0);
    EXPECT_EQ(p.impedance, 0);
}

} // namespace
