#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "link/crc_spans.h"

// Why bytes the framer gave back are no answer (AnswerFramer::damageOf).
enum class Damage : std::uint8_t { OtherSlave, BadCrc, StrayBytes };
inline constexpr std::size_t DamageKinds = 3;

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

    // The lengths of the read answers awaited: those of the reads sent and not answered yet,
    // and a recording packet while a recording runs. An answer of one of them is preferred
    // to a shorter one whose CRC matches by chance on its first bytes: the shorter one is
    // taken only once no awaited length can be the frame (its bytes are there and the CRC
    // fails, another answer begins before it could end, or the line has gone quiet).
    void expect(std::vector<std::size_t> lengths) { expected_ = std::move(lengths); }

    // Adds bytes from the line and returns the answers and damaged stretches they complete,
    // in the order they came.
    std::vector<Piece> add(std::span<const std::uint8_t> bytes);

    // Once the line has gone quiet, answers held back for an awaited longer one are taken,
    // and what is left over is given back damaged when it is shorter than any answer.
    // Whether the line is quiet or not, pending read bytes as long as the longest answer
    // awaited that are still no answer are given back damaged (that many of them), as no
    // awaited answer can be arriving in them. Anything else may be an answer still
    // arriving, and waits for its rest or for the next answer to show where it ends. An
    // answer from an asked slave is never given back damaged.
    std::vector<Piece> settle(bool lineQuiet);

    // Why a damaged stretch this framer gave back is no answer, as far as its bytes tell: a
    // whole answer with a valid CRC from a slave that was not asked, an answer's length with
    // a CRC that fails, or bytes of no answer at all (noise, the rest of a broken answer).
    Damage damageOf(std::span<const std::uint8_t> stretch) const;

    std::size_t pending() const { return pending_.size(); }

private:
    enum class Found { Intact, Damaged, Incomplete };
    struct Cut {
        Found found;
        std::size_t length = 0;
    };

    Cut cutAt(std::size_t start, bool mayWait) const;
    std::size_t longestAwaitedRead() const;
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

// The link trace's words for a damage: "answer from another slave", "CRC failed", "stray bytes".
const char* damageName(Damage damage);
