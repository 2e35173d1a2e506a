#include "link/answer_framer.h"

#include <algorithm>
#include <array>
#include <optional>

#include "link/crc.h"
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

// No answer is shorter: address, function and CRC.
constexpr std::size_t ShortestAnswer = 4;

bool validCrc(std::span<const std::uint8_t> frame) {
    const std::size_t body = frame.size() - 2;
    const std::uint16_t crc = GetCRC(frame.data(), static_cast<std::int32_t>(body));
    return frame[body] == (crc & 0xFF) && frame[body + 1] == (crc >> 8);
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

// True when a complete answer with a valid CRC starts at `start`.
bool AnswerFramer::answerStartsAt(std::size_t start) const {
    const std::size_t available = pending_.size() - start;
    if (available < ShortestAnswer || !fromAskedSlave(pending_[start]))
        return false;
    for (const std::size_t length : answerLengths(pending_[start + 1]))
        if (length <= available && validCrc(std::span(pending_).subspan(start, length)))
            return true;
    return false;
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
    std::vector<std::size_t> awaited;
    if (!lengths.empty() && pending_[start + 1] == FunctionCode::Read)
        for (const std::size_t length : expected_)
            if (std::find(lengths.begin(), lengths.end(), length) != lengths.end())
                awaited.push_back(length);
    std::sort(awaited.rbegin(), awaited.rend());
    for (const std::size_t length : awaited) {
        if (length > available) {
            if (mayWait) {
                mayComplete = true;
                shortestTaken = std::max(shortestTaken, length);
            }
        } else if (length >= shortestTaken &&
                   validCrc(std::span(pending_).subspan(start, length))) {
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
        if (!validCrc(std::span(pending_).subspan(start, length)))
            continue;
        if (length >= shortestTaken)
            return {Found::Intact, length};
        if (!heldBack)
            heldBack = length;
    }
    for (std::size_t next = start + 1; next < pending_.size(); ++next)
        if (answerStartsAt(next)) {
            // Another answer begins before the awaited one could end, so the awaited one
            // is not the frame here.
            if (heldBack)
                return {Found::Intact, *heldBack};
            return {Found::Damaged, next - start};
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
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(start));
    return pieces;
}

std::vector<AnswerFramer::Piece> AnswerFramer::add(std::span<const std::uint8_t> bytes) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    return cutPending(true);
}

std::vector<AnswerFramer::Piece> AnswerFramer::settle(std::size_t expectedLength, bool lineQuiet) {
    std::vector<Piece> pieces = lineQuiet ? cutPending(false) : std::vector<Piece>{};
    if (pending_.empty())
        return pieces;
    const auto lengths = answerLengths(pending_.size() > 1 ? pending_[1] : 0);
    const bool expectedArrived =
        pending_.size() == expectedLength &&
        std::find(lengths.begin(), lengths.end(), expectedLength) != lengths.end();
    const bool tooShort = lineQuiet && pending_.size() < ShortestAnswer;
    if (!tooShort && !expectedArrived)
        return pieces;
    pieces.push_back({std::move(pending_), false});
    pending_.clear();
    return pieces;
}
