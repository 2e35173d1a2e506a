/*
 * Tests the fault injector. parseFaultRule and the fault-name functions turn text into rules, and
 * setRule ties a rule to a FaultKind. Each apply call then turns one answer frame into a
 * FaultOutcome: byte pieces with delays, plus hold and vanish flags. A rule strikes the next few
 * answers by count, answers drawn at a probability from the generator seeded in the constructor,
 * or one recording packet number. struck() counts strikes per kind, and shape() holds the sizes
 * and pauses that the split, cut and garbage faults use.
 */
#include "faults.h"

#include <gtest/gtest.h>
#include <numeric>
#include <set>
#include <span>
#include <vector>

#include "answer_frames.h"
#include "link/recording_payloads.h"

namespace {

// Built fresh on each call from the same 8 bytes for address 1, so a test can compare an applied
// answer with a new copy.
Frame sampleAnswer() {
    const std::uint8_t payload[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    return readAnswer(1, payload);
}

// Joins the pieces' bytes in their order, so a split or cut answer can be compared with the whole
// frame.
std::vector<std::uint8_t> concatenated(const std::vector<Piece>& pieces) {
    std::vector<std::uint8_t> all;
    for (const Piece& piece : pieces)
        all.insert(all.end(), piece.bytes.begin(), piece.bytes.end());
    return all;
}

// "next:3" sets only the count and leaves the probability at 0. The packet number stays nullopt
// unless "packet:" is given. Each bad text, whether empty, outside 0 to 1, not a number, or a
// negative or fractional count, must throw invalid_argument.
TEST(FaultRuleText, ParsesProbabilitiesAndCounts) {
    EXPECT_EQ(parseFaultRule("0.25").probability, 0.25);
    EXPECT_EQ(parseFaultRule("1").probability, 1);
    EXPECT_EQ(parseFaultRule("next:3").nextAnswers, 3u);
    EXPECT_EQ(parseFaultRule("next:3").probability, 0);
    EXPECT_EQ(parseFaultRule("packet:5").packet, 5u);
    EXPECT_EQ(parseFaultRule("0.25").packet, std::nullopt);
    for (const char* bad : {"", "1.5", "-0.1", "next:", "next:x", "next:-1", "0.5x", "nan",
                            "packet:", "packet:-2", "packet:1.5"})
        EXPECT_THROW(parseFaultRule(bad), std::invalid_argument) << bad;
}

// Every kind below FaultKindCount must map to its name and back; "lose" is no kind's name and
// throws.
TEST(FaultRuleText, NamesRoundTrip) {
    for (std::size_t kind = 0; kind < FaultKindCount; ++kind)
        EXPECT_EQ(faultKindFromName(faultName(FaultKind(kind))), FaultKind(kind));
    EXPECT_THROW(faultKindFromName("lose"), std::invalid_argument);
}

TEST(FaultInjector, WithoutRulesAnAnswerGoesOutWhole) {
    // With no rule set, apply must pass the answer on as one piece, unchanged, with neither flag.
    FaultInjector injector(1);
    const FaultOutcome outcome = injector.apply(sampleAnswer());
    ASSERT_EQ(outcome.pieces.size(), 1u);
    EXPECT_EQ(outcome.pieces[0].bytes, sampleAnswer());
    EXPECT_FALSE(outcome.hold);
    EXPECT_FALSE(outcome.vanish);
}

TEST(FaultInjector, NextCountStrikesExactlyThatManyAnswers) {
    FaultInjector injector(1);
    // {0, 2} is probability 0 with two next answers: the first two answers are dropped, the third
    // passes, and struck reports 2.
    injector.setRule(FaultKind::Drop, {0, 2});
    EXPECT_TRUE(injector.apply(sampleAnswer()).pieces.empty());
    EXPECT_TRUE(injector.apply(sampleAnswer()).pieces.empty());
    EXPECT_EQ(injector.apply(sampleAnswer()).pieces.size(), 1u);
    EXPECT_EQ(injector.struck(FaultKind::Drop), 2u);
}

// A packet rule strikes the recording packet of that number in every recording, nothing else.
TEST(FaultInjector, APacketRuleStrikesThatRecordingPacketOnly) {
    // Wraps a RecordInstrumentDataType with only PackNumber set in a read answer, the shape of a
    // recording packet.
    const auto packet = [](std::uint32_t number) {
        RecordInstrumentDataType payload{};
        payload.PackNumber = number;
        return readAnswer(
            1, std::span(reinterpret_cast<const std::uint8_t*>(&payload), sizeof payload));
    };
    FaultInjector injector(1);
    injector.setRule(FaultKind::Drop, parseFaultRule("packet:2"));
    std::vector<bool> dropped;
    for (const Frame& answer :
         {packet(0), packet(1), packet(2), sampleAnswer(), packet(3), packet(0), packet(2)})
        dropped.push_back(injector.apply(answer).pieces.empty());
    EXPECT_EQ(dropped, (std::vector<bool>{false, false, true, false, false, false, true}));
}

TEST(FaultInjector, EachFaultShapesTheAnswerAsConfigured) {
    FaultInjector injector(7);
    // Each rule below is {0, 1}, striking only the next answer, so each earlier rule is spent
    // before the next kind is set.
    injector.shape().splitPieces = 3;
    injector.shape().splitPause = 0.2;
    injector.shape().garbageBytes = 4;

    injector.setRule(FaultKind::BadCrc, {0, 1});
    const auto badCrc = injector.apply(sampleAnswer()).pieces.at(0).bytes;
    // BadCrc keeps the frame's length and makes only the CRC check fail.
    EXPECT_EQ(badCrc.size(), sampleAnswer().size());
    EXPECT_FALSE(hasValidCrc(badCrc));

    injector.setRule(FaultKind::Split, {0, 1});
    const auto split = injector.apply(sampleAnswer()).pieces;
    ASSERT_EQ(split.size(), 3u);
    // splitPieces 3 gives three pieces: the first without a delay, the second after splitPause.
    // Joined, they must equal the answer.
    EXPECT_EQ(split[0].delay, 0);
    EXPECT_EQ(split[1].delay, 0.2);
    EXPECT_EQ(concatenated(split), sampleAnswer());

    injector.setRule(FaultKind::Garbage, {0, 1});
    const auto garbage = injector.apply(sampleAnswer()).pieces.at(0).bytes;
    ASSERT_EQ(garbage.size(), sampleAnswer().size() + 4);
    // The four garbageBytes go in front, and the answer follows unchanged from byte 4.
    EXPECT_TRUE(std::equal(garbage.begin() + 4, garbage.end(), sampleAnswer().begin()));

    injector.setRule(FaultKind::Merge, {0, 1});
    EXPECT_TRUE(injector.apply(sampleAnswer()).hold);

    injector.setRule(FaultKind::Vanish, {0, 1});
    const FaultOutcome vanish = injector.apply(sampleAnswer());
    EXPECT_TRUE(vanish.vanish);
    EXPECT_TRUE(vanish.pieces.empty());
}

// A cut answer arrives whole and in order, in pieces of every size from one byte to the
// whole answer, each after a pause no longer than the shape's.
TEST(FaultInjector, ACutAnswerComesInPiecesOfAnySizeWithShortPauses) {
    FaultInjector injector(3);
    injector.shape().cutPause = 0.004;
    // {1, 0} is probability 1, so all 500 answers are cut at random. The sizes seen must include 1
    // byte and the whole answer, the latter being an answer left in one piece.
    injector.setRule(FaultKind::Cut, {1, 0});
    std::set<std::size_t> sizes;
    for (int k = 0; k < 500; ++k) {
        const auto pieces = injector.apply(sampleAnswer()).pieces;
        ASSERT_FALSE(pieces.empty());
        EXPECT_EQ(concatenated(pieces), sampleAnswer());
        EXPECT_EQ(pieces[0].delay, 0);
        for (const Piece& piece : pieces) {
            EXPECT_FALSE(piece.bytes.empty());
            EXPECT_GE(piece.delay, 0);
            EXPECT_LE(piece.delay, 0.004);
            sizes.insert(piece.bytes.size());
        }
    }
    EXPECT_TRUE(sizes.contains(1));
    EXPECT_TRUE(sizes.contains(sampleAnswer().size()));
}

TEST(FaultInjector, ProbabilitiesAreDeterministicFromTheSeed) {
    // Each pattern records which of 2000 answers a 0.3 Drop rule struck.
    const auto pattern = [](std::uint64_t seed) {
        FaultInjector injector(seed);
        injector.setRule(FaultKind::Drop, {0.3, 0});
        std::vector<bool> dropped;
        for (int k = 0; k < 2000; ++k)
            dropped.push_back(injector.apply(sampleAnswer()).pieces.empty());
        return dropped;
    };
    const auto first = pattern(42);
    EXPECT_EQ(first, pattern(42));
    EXPECT_NE(first, pattern(43));
    const auto drops = std::count(first.begin(), first.end(), true);
    // Within 0.05 of 0.3 means between 500 and 700 of the 2000 answers are dropped.
    EXPECT_NEAR(double(drops) / double(first.size()), 0.3, 0.05);
}

} // namespace
