/*
 * Checks takeModemLineChanges, which compares the remembered modem lines with the lines read now,
 * returns the ME_ flags of the lines that differ and stores the new lines in the remembered state.
 * Each case calls it twice, so the second call must report no change.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "base/case_names.h"
#include "serial/comm_types.h"

namespace {

// One case: a label, the lines remembered before the call, the lines read now, and the ME_ mask
// expected back.
struct ModemCase {
    const char* what;
    ModemLines held;
    ModemLines now;
    std::uint32_t changes;
};

void PrintTo(const ModemCase& c, std::ostream* out) {
    *out << c.what;
}

constexpr ModemLines AllOff{};
constexpr ModemLines AllOn{true, true, true, true};

class ModemLineChanges : public testing::TestWithParam<ModemCase> {};

TEST_P(ModemLineChanges, ReportChangedLinesAndRememberTheNewState) {
    const ModemCase& c = GetParam();
    // The function overwrites the state it is given, so the case's lines are copied first and stay
    // unchanged for the next run.
    ModemLines held = c.held;
    EXPECT_EQ(takeModemLineChanges(held, c.now), c.changes);
    EXPECT_EQ(held, c.now);
    // The first call stored c.now, so passing the same lines again must give an empty mask.
    EXPECT_EQ(takeModemLineChanges(held, c.now), 0u) << "the same lines again";
}

INSTANTIATE_TEST_SUITE_P(
    CommTypes, ModemLineChanges,
    testing::Values(ModemCase{"nothing changes", AllOff, AllOff, 0},
                    ModemCase{"first look at lines already on", AllOff, AllOn,
                              ME_RLSD | ME_DSR | ME_RING | ME_CTS},
                    ModemCase{"every line drops", AllOn, AllOff,
                              ME_RLSD | ME_DSR | ME_RING | ME_CTS},
                    ModemCase{"carrier", AllOff, {true, false, false, false}, ME_RLSD},
                    ModemCase{"data set ready", AllOff, {false, true, false, false}, ME_DSR},
                    ModemCase{"ring", AllOn, {true, true, false, true}, ME_RING},
                    ModemCase{"clear to send", AllOn, {true, true, true, false}, ME_CTS}),
    byWhat);

} // namespace
