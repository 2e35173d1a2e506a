#include "link/answer_framer.h"

#include <algorithm>
#include <array>
#include <optional>

#include "link/crc.h"
#include "link/crc_spans.h"
#include "link/register_map.h"

namespace {

constexpr std::array<std::size_t, 6> ReadAnswerLengths{
    AnswerLength::OneRegister, AnswerLength::TwoRegisters, AnswerLength::RecordingHeader,
    AnswerLength::Settings,    AnswerLength::Measurement,  AnswerLength::RecordingPacket};

// The console does not rely on the length of a write acknowledgement; any from address,
// function, one byte and CRC up to this many bytes is taken.
constexpr std::size_t ShortestAcknowledge = 5;
constexpr std::size_t LongestAcknowledge = 64;

constexpr std::array<std::size_t, LongestAcknowledge - ShortestAcknowledge + 1>
acknowledgeLengths() {
    std::array<std::size_t, LongestAcknowledge - ShortestAcknowledge + 1> lengths{};
    for (std::size_t k = 0; k < lengths.size(); ++k)
        lengths[k] = ShortestAcknowledge + k;
    return lengths;
}
constexpr auto AcknowledgeLengths = acknowledgeLengths();

// Answer lengths awaited at once at most: the reads on their way and a recording packet.
constexpr std::size_t MostAwaited = 8;

// No answer is shorter: address, function and CRC.
constexpr std::size_t ShortestAnswer = 4;

// Every length an answer may have, for the CRC of a span of any of them in constant time.
const CrcShifts& knownShifts() {
    static const CrcShifts shifts = [] {
        std::vector<std::size_t> lengths(ReadAnswerLengths.begin(), ReadAnswerLengths.end());
        lengths.insert(lengths.end(), AcknowledgeLengths.begin(), AcknowledgeLengths.end());
        return CrcShifts(lengths);
    }();
    return shifts;
}

} // namespace

std::span<const std::size_t> answerLengths(std::uint8_t function) {
    if (function == FunctionCode::Read)
        return ReadAnswerLengths;
    if (function == FunctionCode::WriteAcknowledge)
        return AcknowledgeLengths;
    return {};
}

bool AnswerFramer::fromAskedSlave(std::uint8_t address) const {
    return std::find(addresses_.begin(), addresses_.end(), address) != addresses_.end();
}

AnswerFramer::AnswerFramer(std::vector<std::uint8_t> addresses)
    : addresses_(std::move(addresses)), crcs_(knownShifts()) {}

void AnswerFramer::setAddresses(std::vector<std::uint8_t> addresses) {
    if (addresses == addresses_)
        return;
    addresses_ = std::move(addresses);
    answerStarts_.clear();
    for (std::size_t end = 1; end <= pending_.size(); ++end)
        noteAnswersEndingAt(end);
}

// A byte can only complete the answers that end with it: for each length an answer may have,
// one start to look at, its CRC known at once.
void AnswerFramer::noteAnswersEndingAt(std::size_t end) {
    const auto note = [&](std::uint8_t function, std::span<const std::size_t> lengths) {
        for (const std::size_t length : lengths) {
            if (length > end)
                return;
            const std::size_t start = end - length;
            if (pending_[start + 1] == function && fromAskedSlave(pending_[start]) &&
                crcs_.validFrame(start, length))
                answerStarts_.insert(start);
        }
    };
    note(FunctionCode::Read, ReadAnswerLengths);
    note(FunctionCode::WriteAcknowledge, AcknowledgeLengths);
}

std::optional<std::size_t> AnswerFramer::nextAnswerStart(std::size_t after) const {
    const auto next = answerStarts_.upper_bound(after);
    return next == answerStarts_.end() ? std::nullopt : std::optional(*next);
}

// Forgets the first `count` pending bytes, with what was found about them.
void AnswerFramer::dropPending(std::size_t count) {
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(count));
    crcs_.dropFront(count);
    std::set<std::size_t> kept;
    for (auto start = answerStarts_.lower_bound(count); start != answerStarts_.end(); ++start)
        kept.insert(kept.end(), *start - count);
    answerStarts_ = std::move(kept);
}

// What the pending bytes from `start` hold: an answer, damaged bytes up to where an answer
// begins, or the beginning of an answer still arriving. A complete awaited answer is
// preferred to a shorter one; with `mayWait`, no answer shorter than an awaited one that may
// still be arriving is taken either.
AnswerFramer::Cut AnswerFramer::cutAt(std::size_t start, bool mayWait) const {
    const std::size_t available = pending_.size() - start;
    if (available < 2)
        return {Found::Incomplete};
    // An answer from a slave not asked is no answer to the console, however intact: it is
    // damaged bytes up to where an answer from an asked slave begins.
    const auto lengths = fromAskedSlave(pending_[start]) ? answerLengths(pending_[start + 1])
                                                         : std::span<const std::size_t>();
    std::size_t shortestTaken = 0;
    bool mayComplete = false;
    // Only reads are awaited by length: a write's acknowledgement is taken as it comes.
    // Longest first; kept in place as they come, as there are at most a few.
    std::array<std::size_t, MostAwaited> awaited{};
    std::size_t awaitedCount = 0;
    if (!lengths.empty() && pending_[start + 1] == FunctionCode::Read)
        for (const std::size_t length : expected_) {
            if (awaitedCount == awaited.size() ||
                std::find(lengths.begin(), lengths.end(), length) == lengths.end())
                continue;
            std::size_t at = awaitedCount++;
            for (; at > 0 && awaited[at - 1] < length; --at)
                awaited[at] = awaited[at - 1];
            awaited[at] = length;
        }
    for (const std::size_t length : std::span(awaited).first(awaitedCount)) {
        if (length > available) {
            if (mayWait) {
                mayComplete = true;
                shortestTaken = std::max(shortestTaken, length);
            }
        } else if (length >= shortestTaken && crcs_.validFrame(start, length)) {
            return {Found::Intact, length};
        }
    }
    // A shorter answer with a valid CRC, held back while an awaited one may be arriving.
    std::optional<std::size_t> heldBack;
    for (const std::size_t length : lengths) {
        if (length > available) {
            mayComplete = true;
            break;
        }
        if (!crcs_.validFrame(start, length))
            continue;
        if (length >= shortestTaken)
            return {Found::Intact, length};
        if (!heldBack)
            heldBack = length;
    }
    if (const std::optional<std::size_t> next = nextAnswerStart(start)) {
        // Another answer begins before the awaited one could end, so the awaited one is
        // not the frame here.
        if (heldBack)
            return {Found::Intact, *heldBack};
        return {Found::Damaged, *next - start};
    }
    if (mayComplete)
        return {Found::Incomplete};
    return {Found::Damaged, available};
}

std::vector<AnswerFramer::Piece> AnswerFramer::cutPending(bool mayWait) {
    std::vector<Piece> pieces;
    std::size_t start = 0;
    for (;;) {
        const Cut cut = cutAt(start, mayWait);
        if (cut.found == Found::Incomplete)
            break;
        const auto begin = pending_.begin() + std::ptrdiff_t(start);
        pieces.push_back({std::vector<std::uint8_t>(begin, begin + std::ptrdiff_t(cut.length)),
                          cut.found == Found::Intact});
        start += cut.length;
    }
    dropPending(start);
    return pieces;
}

std::vector<AnswerFramer::Piece> AnswerFramer::add(std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes) {
        pending_.push_back(byte);
        crcs_.push(byte);
        noteAnswersEndingAt(pending_.size());
    }
    return cutPending(true);
}

// The longest awaited answer the pending bytes may begin; 0 when they begin no read answer.
std::size_t AnswerFramer::longestAwaitedRead() const {
    if (pending_.size() < 2 || pending_[1] != FunctionCode::Read)
        return 0;
    std::size_t longest = 0;
    for (const std::size_t length : expected_)
        if (std::find(ReadAnswerLengths.begin(), ReadAnswerLengths.end(), length) !=
            ReadAnswerLengths.end())
            longest = std::max(longest, length);
    return longest;
}

std::vector<AnswerFramer::Piece> AnswerFramer::settle(bool lineQuiet) {
    std::vector<Piece> pieces = lineQuiet ? cutPending(false) : std::vector<Piece>{};
    for (;;) {
        // Every awaited answer shorter than the pending bytes would have been taken, and a
        // shorter answer is never held back for none: they are no answer.
        std::size_t damaged = 0;
        if (const std::size_t longest = longestAwaitedRead(); longest == pending_.size())
            damaged = longest;
        else if (lineQuiet && pending_.size() < ShortestAnswer)
            damaged = pending_.size();
        if (damaged == 0)
            return pieces;
        const auto end = pending_.begin() + std::ptrdiff_t(damaged);
        pieces.push_back({std::vector<std::uint8_t>(pending_.begin(), end), false});
        dropPending(damaged);
        const auto rest = cutPending(!lineQuiet);
        pieces.insert(pieces.end(), rest.begin(), rest.end());
    }
}

// An intact answer from an asked slave is never given back damaged, so a whole answer with a
// valid CRC here is another slave's.
Damage AnswerFramer::damageOf(std::span<const std::uint8_t> stretch) const {
    if (stretch.size() < ShortestAnswer)
        return Damage::StrayBytes;
    const auto lengths = answerLengths(stretch[1]);
    if (std::find(lengths.begin(), lengths.end(), stretch.size()) == lengths.end())
        return Damage::StrayBytes;
    const std::size_t body = stretch.size() - 2;
    const std::uint16_t carried = std::uint16_t(stretch[body] | stretch[body + 1] << 8);
    if (GetCRC(stretch.data(), std::int32_t(body)) != carried)
        return Damage::BadCrc;
    return fromAskedSlave(stretch[0]) ? Damage::StrayBytes : Damage::OtherSlave;
}

const char* damageName(Damage damage) {
    switch (damage) {
    case Damage::OtherSlave:
        return "answer from another slave";
    case Damage::BadCrc:
        return "CRC failed";
    case Damage::StrayBytes:
        return "stray bytes";
    }
    return "";
}
