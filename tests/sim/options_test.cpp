/*
 * Checks parseCommandLine and helpText. One full command line checks that each option lands in its
 * SimulatorOptions field, including the unit conversions. A table of bad inputs checks that each
 * one is refused with an OptionsError whose message names the option. Further tests check the
 * fault preset set by --usb-bridge, and that the help text lists every option the parser accepts.
 */
#include "options.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Lets a test pass a braced list of arguments; the vector is handed to parseCommandLine as it is.
CommandLine parse(std::vector<std::string_view> arguments) {
    return parseCommandLine(arguments);
}

TEST(CommandLine, TakesValuesSeparateOrAfterAnEqualsSign) {
    // Both the "--option=value" form (--baud, --irms) and the separate-value form are used, so
    // both spellings are exercised in one parse.
    const CommandLine line = parse({"--personality",
                                    "rs485",
                                    "--baud=19200",
                                    "--line-baud",
                                    "9600",
                                    "--address",
                                    "17",
                                    "--model",
                                    "7",
                                    "--urms",
                                    "110.5",
                                    "--irms=2",
                                    "--phase",
                                    "-30",
                                    "--frequency",
                                    "60",
                                    "--udc",
                                    "1",
                                    "--idc",
                                    "-0.5",
                                    "--uharmonic",
                                    "3:10",
                                    "--uharmonic",
                                    "5:4:90",
                                    "--iharmonic",
                                    "7:20",
                                    "--noise",
                                    "0.5",
                                    "--seed",
                                    "99",
                                    "--time-scale",
                                    "20",
                                    "--fault",
                                    "drop=0.1",
                                    "--fault",
                                    "vanish=next:2",
                                    "--split-pause",
                                    "300",
                                    "--cut-pause",
                                    "8",
                                    "--vanish-for",
                                    "250",
                                    "--link",
                                    "/tmp/x",
                                    "--device",
                                    "/dev/ttyS4"});
    const SimulatorOptions& o = line.simulator;
    EXPECT_FALSE(line.help);
    EXPECT_EQ(o.personality, Personality::Rs485);
    // --baud is stored as a BusBaudCode enum, while --line-baud stays a plain rate in baud.
    EXPECT_EQ(o.instrument.baudCode, BusBaudCode::Baud19200);
    EXPECT_EQ(o.instrument.lineBaudRate, 9600);
    EXPECT_EQ(o.instrument.address, 17);
    EXPECT_EQ(o.instrument.model, 7);
    EXPECT_EQ(o.instrument.signal.voltage.rms, 110.5);
    EXPECT_EQ(o.instrument.signal.current.rms, 2);
    EXPECT_EQ(o.instrument.signal.currentLagDegrees, -30);
    EXPECT_EQ(o.instrument.signal.frequency, 60);
    EXPECT_EQ(o.instrument.signal.voltage.dc, 1);
    EXPECT_EQ(o.instrument.signal.current.dc, -0.5);
    // Harmonics take "order:percent" with an optional ":phase"; each --uharmonic appends one
    // entry, so "5:4:90" is the second entry at index 1.
    ASSERT_EQ(o.instrument.signal.voltage.harmonics.size(), 2u);
    EXPECT_EQ(o.instrument.signal.voltage.harmonics[1].order, 5);
    EXPECT_EQ(o.instrument.signal.voltage.harmonics[1].percent, 4);
    EXPECT_EQ(o.instrument.signal.voltage.harmonics[1].phaseDegrees, 90);
    EXPECT_EQ(o.instrument.signal.current.harmonics.at(0).order, 7);
    EXPECT_EQ(o.instrument.signal.noisePercent, 0.5);
    EXPECT_EQ(o.instrument.seed, 99u);
    EXPECT_EQ(o.timeScale, 20);
    // Faults are stored in an array indexed by FaultKind: "drop=0.1" sets a probability and
    // "vanish=next:2" sets a count of upcoming answers.
    EXPECT_EQ(o.faults[std::size_t(FaultKind::Drop)].probability, 0.1);
    EXPECT_EQ(o.faults[std::size_t(FaultKind::Vanish)].nextAnswers, 2u);
    // Pause options are given in milliseconds and stored in seconds: 300 becomes 0.3, 8 becomes
    // 0.008 and 250 becomes 0.25.
    EXPECT_EQ(o.faultShape.splitPause, 0.3);
    EXPECT_EQ(o.faultShape.cutPause, 0.008);
    EXPECT_EQ(o.faultShape.vanishFor, 0.25);
    EXPECT_EQ(o.linkPath, "/tmp/x");
    EXPECT_EQ(o.devicePath, "/dev/ttyS4");
}

TEST(CommandLine, RefusesBadInputNamingTheOption) {
    // Each entry must throw: an address of 0 or 256, 9600 for --baud (although --line-baud accepts
    // it), an unknown personality, zero frequency, negative RMS, a harmonic of order 1, missing or
    // 101 % percent, a malformed, unknown or out-of-range fault, a missing value, an unknown
    // option, and a zero time scale.
    const std::vector<std::vector<std::string_view>> bad{{"--address", "0"},
                                                         {"--address", "256"},
                                                         {"--baud", "9600"},
                                                         {"--personality", "x"},
                                                         {"--frequency", "0"},
                                                         {"--urms", "-1"},
                                                         {"--uharmonic", "1:5"},
                                                         {"--uharmonic", "3"},
                                                         {"--iharmonic", "3:101"},
                                                         {"--fault", "drop"},
                                                         {"--fault", "lose=0.5"},
                                                         {"--fault", "drop=2"},
                                                         {"--urms"},
                                                         {"--nonsense"},
                                                         {"--time-scale", "0"}};
    for (const auto& arguments : bad) {
        try {
            parse(arguments);
            // Only reached when parse returned instead of throwing.
            ADD_FAILURE() << arguments[0] << " accepted";
        } catch (const OptionsError& error) {
            // The message must contain the offending option as written, which is always the first
            // argument of each entry.
            EXPECT_NE(std::string(error.what()).find(arguments[0]), std::string::npos)
                << error.what();
        }
    }
}

TEST(CommandLine, TheUsbBridgeCutsEveryAnswerAndMergesAThird) {
    // The preset cuts every answer, merges about one answer in three, leaves drop at zero, and
    // limits a merge hold to 0.1 s.
    const SimulatorOptions o = parse({"--usb-bridge"}).simulator;
    EXPECT_EQ(o.faults[std::size_t(FaultKind::Cut)].probability, 1);
    EXPECT_NEAR(o.faults[std::size_t(FaultKind::Merge)].probability, 1.0 / 3, 1e-9);
    EXPECT_EQ(o.faults[std::size_t(FaultKind::Drop)].probability, 0);
    EXPECT_EQ(o.faultShape.mergeHoldLimit, 0.1);
}

TEST(CommandLine, HelpListsEveryOptionTheParserTakes) {
    const std::string help = helpText();
    EXPECT_TRUE(parse({"--help"}).help);
    // This list has to grow with the parser: an option the parser accepts but this list leaves out
    // would go unchecked.
    for (const char* option :
         {"--personality",   "--device",     "--link",       "--address",     "--baud",
          "--model",         "--urms",       "--irms",       "--phase",       "--frequency",
          "--udc",           "--idc",        "--uharmonic",  "--iharmonic",   "--noise",
          "--seed",          "--time-scale", "--fault",      "--split-pause", "--split-pieces",
          "--garbage-bytes", "--vanish-for", "--merge-hold", "--trace",       "--line-baud",
          "--cut-pause",     "--usb-bridge", "--help"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    // The help text must also contain the string "5737".
    EXPECT_NE(help.find("5737"), std::string::npos);
}

} // namespace
