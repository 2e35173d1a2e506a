/*
 * Checks the list of reads still awaiting an answer, driven only through asked, answered and
 * lengths. An answer of a given length matches the oldest read of that length and ends the wait
 * for every read sent before it. A repeated read replaces its earlier copy, and only the newest
 * MostKept reads are kept.
 */
#include "link/awaited_answers.h"

#include <gtest/gtest.h>

namespace {

using Lengths = std::vector<std::size_t>;

TEST(AwaitedAnswers, AnAnswerIsMatchedToTheOldestReadOfItsLength) {
    AwaitedAnswers awaited;
    awaited.asked(30001, 9);
    awaited.asked(2116, 9);
    awaited.asked(100, 2153);
    // lengths has one entry per length still awaited, so the two nine-byte reads show as a single
    // 9.
    EXPECT_EQ(awaited.lengths(), (Lengths{9, 2153}));
    EXPECT_EQ(awaited.answered(9)->firstRegister, 30001);
    EXPECT_EQ(awaited.answered(9)->firstRegister, 2116);
    EXPECT_FALSE(awaited.answered(9)) << "a third answer of nine bytes was not asked for";
    EXPECT_EQ(awaited.lengths(), Lengths{2153});
    EXPECT_EQ(awaited.answered(2153)->firstRegister, 100);
    EXPECT_TRUE(awaited.lengths().empty());
}

// Answers come in the order of their reads: once a read is answered, the answers of the reads
// sent before it were lost.
TEST(AwaitedAnswers, AnAnswerEndsTheWaitForTheReadsSentBeforeIt) {
    AwaitedAnswers awaited;
    awaited.asked(100, 2153);
    awaited.asked(2000, 33);
    awaited.asked(30001, 9);
    awaited.asked(2116, 9);
    EXPECT_EQ(awaited.answered(9)->firstRegister, 30001);
    EXPECT_EQ(awaited.lengths(), Lengths{9});
    // The 2153-byte read went out before the answered one, so it was already given up.
    EXPECT_FALSE(awaited.answered(2153));
    EXPECT_EQ(awaited.answered(9)->firstRegister, 2116);
}

// Reads whose answers were lost must not pile up.
TEST(AwaitedAnswers, ARepeatedReadReplacesTheOneItRepeatsAndOnlyTheNewestAreKept) {
    AwaitedAnswers awaited;
    awaited.asked(100, 2153);
    awaited.asked(30001, 9);
    awaited.asked(100, 2153);
    EXPECT_EQ(awaited.lengths(), (Lengths{9, 2153}));
    EXPECT_EQ(awaited.answered(2153)->firstRegister, 100);
    EXPECT_FALSE(awaited.answered(2153));
    EXPECT_TRUE(awaited.lengths().empty());

    // This asks MostKept + 2 reads, so the two oldest (registers 1 and 2) are dropped and the
    // answers start at 3.
    for (std::uint16_t reg = 1; reg <= AwaitedAnswers::MostKept + 2; ++reg)
        awaited.asked(reg, 7);
    for (std::uint16_t reg = 3; reg <= AwaitedAnswers::MostKept + 2; ++reg)
        EXPECT_EQ(awaited.answered(7)->firstRegister, reg);
    EXPECT_FALSE(awaited.answered(7));
}

} // namespace
