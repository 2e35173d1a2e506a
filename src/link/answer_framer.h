#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "link/crc_spans.h"

// Cuts the bytes read from the line into the instrument's answers. Answers that arrive
// queued together are taken one by one, an answer still arriving waits for the rest, and
// bytes that belong to no answer with a valid CRC are given back as damaged, so that an
// intact answer is decoded exactly once and a damaged one never.
class AnswerFramer {
public:
    struct Piece {
        std::vector<std::uint8_t> bytes;
        bool intact = false; // a whole answer with a valid CRC; else damaged bytes
    };

    // `addresses` are the slave addresses answers may come from (the instrument's and 0):
    // an answer from any other is damaged bytes, and a damaged stretch ends only where an
    // answer from one of them begins.
    explicit AnswerFramer(std::vector<std::uint8_t> addresses);

    void setAddresses(std::vector<std::uint8_t> addresses);

    // The lengths of the read answers awaited (the answer to the last read, and a recording
    // packet while a recording runs). An answer of one of them is preferred to a shorter one
    // whose CRC matches by chance on its first bytes: the shorter one is taken only once
    // the awaited length cannot be the frame (its bytes are there and the CRC fails, or the
    // line has gone quiet before they came).
    void expect(std::vector<std::size_t> lengths) { expected_ = std::move(lengths); }

    // Adds bytes from the line and returns the answers and damaged stretches they complete,
    // in the order they came.
    std::vector<Piece> add(std::span<const std::uint8_t> bytes);

    // Once the line has gone quiet, answers held back for an awaited longer one are taken.
    // What is left over then is given back damaged when it has exactly the length of the
    // answer expected (`expectedLength`) and is still no answer, or, once the line has gone
    // quiet, when it is shorter than any answer. Anything else may be an answer still
    // arriving, and waits for its rest or for the next answer to show where it ends.
    std::vector<Piece> settle(std::size_t expectedLength, bool lineQuiet);

    std::size_t pending() const { return pending_.size(); }

private:
    enum class Found { Intact, Damaged, Incomplete };
    struct Cut {
        Found found;
        std::size_t length = 0;
    };

    Cut cutAt(std::size_t start, bool mayWait) const;
    std::vector<Piece> cutPending(bool mayWait);
    bool fromAskedSlave(std::uint8_t address) const;
    void noteAnswersEndingAt(std::size_t end);
    std::optional<std::size_t> nextAnswerStart(std::size_t after) const;
    void dropPending(std::size_t count);

    std::vector<std::uint8_t> addresses_;
    std::vector<std::size_t> expected_;
    std::vector<std::uint8_t> pending_;
    // The CRC of any span of the pending bytes in constant time, and where a complete answer
    // from an asked slave begins among them: each byte is looked at once, when it comes,
    // so the work per byte is bounded however the bytes are cut into reads.
    CrcSpans crcs_;
    std::set<std::size_t> answerStarts_;
};

// Lengths an answer of function `function` may have, shortest first; empty for a function
// the instrument does not answer with.
std::span<const std::size_t> answerLengths(std::uint8_t function);

// Why a damaged stretch the framer gave back is no answer, as far as its bytes tell: a whole
// answer from a slave that was not asked, an answer's length with a CRC that fails, or
// bytes of no answer at all (noise, the rest of a broken answer).
enum class Damage : std::uint8_t { OtherSlave, BadCrc, StrayBytes };
inline constexpr std::size_t DamageKinds = 3;
Damage damageOf(std::span<const std::uint8_t> stretch);
const char* damageName(Damage damage);
