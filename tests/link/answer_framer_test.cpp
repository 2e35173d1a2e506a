#include "link/answer_framer.h"

#include <gtest/gtest.h>

#include "link/answer_bytes.h"
#include "link/crc.h"

namespace {

Bytes acknowledge(std::uint16_t reg) {
    return withCrc({1, 9, 1, std::uint8_t(reg & 0xFF), std::uint8_t(reg >> 8)});
}

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes damaged(Bytes frame) {
    frame[frame.size() / 2] ^= 0x40;
    return frame;
}

using Strings = std::vector<std::string>;

// What a framer awaiting answers of `awaited` lengths gives back for a sequence of reads,
// settling after each with the line quiet or busy: "answer N" or "damaged N" per piece.
Strings framedSettling(const std::vector<Bytes>& reads, std::vector<std::size_t> awaited,
                       bool lineQuiet) {
    AnswerFramer framer({1, 0});
    framer.expect(std::move(awaited));
    Strings result;
    for (const Bytes& read : reads) {
        auto pieces = framer.add(read);
        const auto settled = framer.settle(lineQuiet);
        pieces.insert(pieces.end(), settled.begin(), settled.end());
        for (const auto& piece : pieces)
            result.push_back((piece.intact ? "answer " : "damaged ") +
                             std::to_string(piece.bytes.size()));
    }
    return result;
}

// The same with the line quiet after each read.
Strings framed(const std::vector<Bytes>& reads, std::size_t expected = 2153) {
    return framedSettling(reads, {expected}, true);
}

TEST(AnswerFramer, TakesEveryKnownAnswerLength) {
    for (const std::size_t payload : {2u, 4u, 20u, 28u, 2148u, 4104u})
        EXPECT_EQ(framed({readAnswer(payload)}, 0),
                  Strings{"answer " + std::to_string(payload + 5)});
    EXPECT_EQ(framed({acknowledge(2000)}), Strings{"answer 7"});
}

TEST(AnswerFramer, AnswersQueuedTogetherAreTakenOneByOne) {
    EXPECT_EQ(framed({joined({readAnswer(4), readAnswer(2148), acknowledge(136)})}),
              (Strings{"answer 9", "answer 2153", "answer 7"}));
    EXPECT_EQ(framed({joined({readAnswer(4104, 1), readAnswer(4104, 2)})}, 16392),
              (Strings{"answer 4109", "answer 4109"}));
}

TEST(AnswerFramer, AnAnswerInPiecesWaitsForItsRest) {
    const Bytes answer = readAnswer(2148);
    const Bytes first(answer.begin(), answer.begin() + 700);
    const Bytes second(answer.begin() + 700, answer.begin() + 1500);
    const Bytes rest(answer.begin() + 1500, answer.end());
    EXPECT_EQ(framed({first, second, rest}), Strings{"answer 2153"});
}

TEST(AnswerFramer, ADamagedAnswerIsNeverTakenAndTheNextOneIs) {
    EXPECT_EQ(framed({damaged(readAnswer(2148))}), Strings{"damaged 2153"});
    EXPECT_EQ(framed({joined({damaged(readAnswer(2148)), readAnswer(2148)})}),
              (Strings{"damaged 2153", "answer 2153"}));
    EXPECT_EQ(framed({joined({readAnswer(4), damaged(readAnswer(2148)), acknowledge(36)})}),
              (Strings{"answer 9", "damaged 2153", "answer 7"}));
}

TEST(AnswerFramer, GarbageBeforeAnAnswerIsGivenBackDamaged) {
    EXPECT_EQ(framed({joined({Bytes{0xFF, 0x00, 0x13, 0x01, 0x77}, readAnswer(2148)})}),
              (Strings{"damaged 5", "answer 2153"}));
    EXPECT_EQ(framed({Bytes{0x01, 0x03}}), Strings{"damaged 2"});
}

// Another slave on the bus answering: its answer, intact or not, first in the buffer or
// not, is never taken for the instrument's.
TEST(AnswerFramer, AnAnswerFromASlaveNotAskedIsNeverTaken) {
    const Bytes foreign = withCrc({5, 3, 2, 0x5A, 0x5A});
    EXPECT_EQ(framed({foreign}, 7), Strings{"damaged 7"});
    EXPECT_EQ(framed({joined({foreign, readAnswer(2148)})}), (Strings{"damaged 7", "answer 2153"}));
    EXPECT_EQ(framed({joined({readAnswer(2), foreign})}, 7), (Strings{"answer 7", "damaged 7"}));
    EXPECT_EQ(framed({joined({Bytes{0x77}, foreign})}, 7), Strings{"damaged 8"});
    EXPECT_EQ(framed({withCrc({0, 3, 2, 0x5A, 0x5A})}, 7), Strings{"answer 7"})
        << "address 0 answers the bus-settings scan";
}

// The console counts what it drops by what the bytes show of their cause.
TEST(AnswerFramer, EachDamagedStretchTellsItsCause) {
    const Bytes foreign = withCrc({5, 3, 2, 0x5A, 0x5A});
    const Bytes measurement = readAnswer(2148);
    const struct {
        Bytes bytes;
        Damage cause;
    } cases[] = {
        {damaged(readAnswer(2148)), Damage::BadCrc},
        // An acknowledgement's length is the instrument's: the next answer shows its end.
        {joined({damaged(acknowledge(36)), readAnswer(2)}), Damage::BadCrc},
        {foreign, Damage::OtherSlave},
        {withCrc({5, 9, 1, 36, 0}), Damage::OtherSlave},
        {Bytes{0xFF, 0x00, 0x13, 0x01, 0x77}, Damage::StrayBytes},
        {joined({Bytes{0x77}, foreign}), Damage::StrayBytes},
        {Bytes{0x01, 0x03}, Damage::StrayBytes},
        // The first bytes of an answer cut short, shown up by the next answer.
        {joined({Bytes(measurement.begin(), measurement.begin() + 2100), readAnswer(2)}),
         Damage::StrayBytes},
    };
    for (const auto& c : cases) {
        AnswerFramer framer({1, 0});
        framer.expect({c.bytes.size()});
        auto pieces = framer.add(c.bytes);
        const auto settled = framer.settle(true);
        pieces.insert(pieces.end(), settled.begin(), settled.end());
        std::erase_if(pieces, [](const AnswerFramer::Piece& piece) { return piece.intact; });
        ASSERT_EQ(pieces.size(), 1u) << c.bytes.size() << " bytes";
        EXPECT_EQ(framer.damageOf(pieces[0].bytes), c.cause)
            << damageName(c.cause) << ", " << c.bytes.size() << " bytes";
    }
}

TEST(AnswerFramer, AShortAnswerWaitsUntilTheNextAnswerShowsItsEnd) {
    const Bytes answer = readAnswer(2148);
    const Bytes cut(answer.begin(), answer.begin() + 1000);
    EXPECT_EQ(framed({cut, readAnswer(2148)}), (Strings{"damaged 1000", "answer 2153"}));
}

TEST(AnswerFramer, TheFirstBytesOfAnAnswerAreKeptWhileTheLineIsBusy) {
    AnswerFramer framer({1, 0});
    framer.expect({2153});
    const Bytes answer = readAnswer(2148);
    EXPECT_TRUE(framer.add(std::span(answer).first(2)).empty());
    EXPECT_TRUE(framer.settle(false).empty());
    const auto pieces = framer.add(std::span(answer).subspan(2));
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_TRUE(pieces[0].intact);
}

TEST(AnswerFramer, APacketArrivingWhileAShortAnswerIsExpectedIsNotCutShort) {
    const Bytes packet = readAnswer(4104);
    const Bytes head(packet.begin(), packet.begin() + 3000);
    const Bytes rest(packet.begin() + 3000, packet.end());
    EXPECT_EQ(framed({head, rest}, 9), Strings{"answer 4109"});
}

// A read answer with `payload` bytes whose first `prefix` bytes happen to form a shorter
// answer with a valid CRC, as about one answer in 16,000 does for each shorter length.
Bytes answerWithAnAnswerInItsFirstBytes(std::size_t payload, std::size_t prefix) {
    Bytes frame{1, 3, std::uint8_t(payload & 0xFF)};
    frame.insert(frame.end(), payload, 0x5A);
    const std::uint16_t crc = GetCRC(frame.data(), std::int32_t(prefix - 2));
    frame[prefix - 2] = std::uint8_t(crc & 0xFF);
    frame[prefix - 1] = std::uint8_t(crc >> 8);
    return withCrc(frame);
}

// The pieces a framer awaiting answers of `awaited` lengths gives for reads arriving while
// the line is busy, then once it has gone quiet.
Strings framedAwaiting(const std::vector<Bytes>& reads, std::vector<std::size_t> awaited) {
    AnswerFramer framer({1, 0});
    framer.expect(std::move(awaited));
    std::vector<AnswerFramer::Piece> pieces;
    for (const Bytes& read : reads) {
        const auto taken = framer.add(read);
        pieces.insert(pieces.end(), taken.begin(), taken.end());
    }
    const auto settled = framer.settle(true);
    pieces.insert(pieces.end(), settled.begin(), settled.end());
    Strings result;
    for (const auto& piece : pieces)
        result.push_back((piece.intact ? "answer " : "damaged ") +
                         std::to_string(piece.bytes.size()));
    return result;
}

TEST(AnswerFramer, AnAwaitedAnswerIsNotCutWhereItsFirstBytesPassAsAShorterOne) {
    const Bytes answer = answerWithAnAnswerInItsFirstBytes(2148, 9);
    ASSERT_EQ(framed({Bytes(answer.begin(), answer.begin() + 9)}, 0), Strings{"answer 9"});
    const Bytes head(answer.begin(), answer.begin() + 9);
    const Bytes rest(answer.begin() + 9, answer.end());
    EXPECT_EQ(framedAwaiting({answer}, {2153}), Strings{"answer 2153"});
    EXPECT_EQ(framedAwaiting({head, rest}, {2153}), Strings{"answer 2153"});
    // A recording packet, awaited beside the header, whose first bytes pass as a header.
    const Bytes packet = answerWithAnAnswerInItsFirstBytes(4104, 25);
    EXPECT_EQ(framedAwaiting({Bytes(packet.begin(), packet.begin() + 1000),
                              Bytes(packet.begin() + 1000, packet.end())},
                             {25, 4109}),
              Strings{"answer 4109"});
}

TEST(AnswerFramer, AShorterAnswerIsTakenOnceTheAwaitedOneCannotBeTheFrame) {
    const Bytes shortAnswer = readAnswer(4);
    const Bytes measurement = readAnswer(2148);
    // The awaited answer follows it ...
    EXPECT_EQ(framedAwaiting({shortAnswer, measurement}, {2153}),
              (Strings{"answer 9", "answer 2153"}));
    EXPECT_EQ(framedAwaiting({joined({shortAnswer, readAnswer(4)})}, {2153}),
              (Strings{"answer 9", "answer 9"}));
    // ... or never comes, and the line goes quiet.
    EXPECT_EQ(framedAwaiting({shortAnswer}, {2153}), Strings{"answer 9"});
    // A recording header while packets are awaited.
    EXPECT_EQ(framedAwaiting({readAnswer(20), readAnswer(4104)}, {25, 4109}),
              (Strings{"answer 25", "answer 4109"}));
}

// While a recording runs, the keep-alive's answer and the first bytes of a packet both have
// an awaited length shorter than the packet: neither is given back damaged while the line is
// busy, and each is taken once the bytes show what it is.
TEST(AnswerFramer, BytesAwaitedBesideAPacketWaitWhileTheLineIsBusy) {
    const Bytes keepAlive = readAnswer(4);
    const Bytes packet = packetAnswer(0);
    const auto busy = [](const std::vector<Bytes>& reads) {
        return framedSettling(reads, {9, 4109}, false);
    };
    EXPECT_EQ(busy({keepAlive, packet}), (Strings{"answer 9", "answer 4109"}));
    EXPECT_EQ(
        busy({Bytes(packet.begin(), packet.begin() + 9), Bytes(packet.begin() + 9, packet.end())}),
        Strings{"answer 4109"});
    EXPECT_EQ(busy({keepAlive, Bytes(packet.begin(), packet.begin() + 9),
                    Bytes(packet.begin() + 9, packet.end())}),
              (Strings{"answer 9", "answer 4109"}));
}

// An acknowledgement is no read: the length of an awaited read does not hold it back.
TEST(AnswerFramer, AnAcknowledgementIsTakenAsItComes) {
    AnswerFramer framer({1, 0});
    framer.expect({9});
    const auto pieces = framer.add(acknowledge(8000));
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_TRUE(pieces[0].intact);
}

} // namespace
