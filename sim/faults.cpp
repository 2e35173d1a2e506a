/*
 * Reads fault rules from text and decides, for each answer of the simulated instrument, which
 * faults strike it and how its bytes are delivered. parseFaultRule turns one rule's text into a
 * FaultRule: a count of next answers, a packet number or a probability. FaultInjector::apply then
 * puts each answer through the kinds in a fixed order: vanish, drop, bad CRC, garbage, then split
 * or cut, then merge. strikes uses up counted rules, tallies each hit in struck_, and draws from
 * the one random_ engine that split, cut and garbage also use.
 */
#include "faults.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "link/register_map.h"

namespace {

// A name's position is its FaultKind value: faultName indexes by the kind, and faultKindFromName
// turns the position back into a kind.
constexpr std::array<std::string_view, FaultKindCount> FaultNames{
    "drop", "bad-crc", "split", "merge", "garbage", "vanish", "cut"};

} // namespace

std::string_view faultName(FaultKind kind) {
    return FaultNames[static_cast<std::size_t>(kind)];
}

FaultKind faultKindFromName(std::string_view name) {
    const auto found = std::find(FaultNames.begin(), FaultNames.end(), name);
    if (found == FaultNames.end())
        throw std::invalid_argument("unknown fault \"" + std::string(name) + "\"");
    return static_cast<FaultKind>(found - FaultNames.begin());
}

namespace {

// The whole of `text` as a number, else nothing.
template <typename Number>
std::optional<Number> numberOf(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A partial parse is refused as well as a failed one, so "0.5x" gives nothing. Empty text is
    // refused, so "next:" alone is invalid.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The number of the recording packet `answer` carries, if it is one.
std::optional<std::uint32_t> packetNumberOf(const Frame& answer) {
    // Only answers of the recording packet's length carry a number, in bytes 3 to 6 with the low
    // byte first; 0x01 0x02 0x00 0x00 gives 513.
    if (answer.size() != std::size_t(AnswerLength::RecordingPacket))
        return std::nullopt;
    return std::uint32_t(answer[3]) | std::uint32_t(answer[4]) << 8 |
           std::uint32_t(answer[5]) << 16 | std::uint32_t(answer[6]) << 24;
}

} // namespace

FaultRule parseFaultRule(std::string_view text) {
    constexpr std::string_view NextPrefix = "next:";
    constexpr std::string_view PacketPrefix = "packet:";
    FaultRule rule;
    const auto invalid = [&] {
        return std::invalid_argument("\"" + std::string(text) +
                                     "\" is neither a probability 0-1, next:COUNT nor "
                                     "packet:NUMBER");
    };
    // "next:3" strikes the next three answers, "packet:42" strikes the packet numbered 42, and a
    // bare number is a probability.
    if (text.starts_with(NextPrefix)) {
        const auto count = numberOf<unsigned>(text.substr(NextPrefix.size()));
        if (!count)
            throw invalid();
        rule.nextAnswers = *count;
    } else if (text.starts_with(PacketPrefix)) {
        rule.packet = numberOf<std::uint32_t>(text.substr(PacketPrefix.size()));
        if (!rule.packet)
            throw invalid();
    } else {
        const auto probability = numberOf<double>(text);
        // The negated range test also refuses a NaN, since every comparison with NaN is false.
        if (!probability || !(*probability >= 0 && *probability <= 1))
            throw invalid();
        rule.probability = *probability;
    }
    return rule;
}

// A pending count comes first and is used up one answer at a time, then a packet match, then a
// random draw. A draw is taken on every call while a probability is set, hit or not.
bool FaultInjector::strikes(FaultKind kind, std::optional<std::uint32_t> packet) {
    FaultRule& rule = rules_[index(kind)];
    bool hit = false;
    if (rule.nextAnswers > 0) {
        --rule.nextAnswers;
        hit = true;
    } else if (rule.packet && packet == rule.packet) {
        hit = true;
    } else if (rule.probability > 0) {
        hit = std::uniform_real_distribution<double>(0, 1)(random_) < rule.probability;
    }
    if (hit)
        ++struck_[index(kind)];
    return hit;
}

// Cuts at random places into non-empty pieces, `splitPause` apart.
std::vector<Piece> FaultInjector::split(std::vector<std::uint8_t> bytes) {
    // Cuts are distinct positions from 1 to size-1, so every piece holds at least one byte and
    // enough free positions always exist. apply only calls this with more than one byte.
    const std::size_t pieces = std::clamp<std::size_t>(shape_.splitPieces, 1, bytes.size());
    std::vector<std::size_t> cuts;
    while (cuts.size() + 1 < pieces) {
        const std::size_t cut =
            std::uniform_int_distribution<std::size_t>(1, bytes.size() - 1)(random_);
        if (std::find(cuts.begin(), cuts.end(), cut) == cuts.end())
            cuts.push_back(cut);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.push_back(bytes.size());
    std::vector<Piece> result;
    std::size_t from = 0;
    for (const std::size_t to : cuts) {
        result.push_back(
            {result.empty() ? 0 : shape_.splitPause,
             std::vector<std::uint8_t>(bytes.begin() + long(from), bytes.begin() + long(to))});
        from = to;
    }
    return result;
}

// Cuts as a USB-serial bridge delivers: pieces of any size from one byte to the whole rest,
// each after a pause of up to `cutPause`.
std::vector<Piece> FaultInjector::cut(const std::vector<std::uint8_t>& bytes) {
    std::vector<Piece> result;
    for (std::size_t from = 0; from < bytes.size();) {
        // Each size runs from 1 to what is left, so the loop always advances; 10 bytes might go as
        // 3 and then anything from 1 to 7.
        const std::size_t size =
            std::uniform_int_distribution<std::size_t>(1, bytes.size() - from)(random_);
        const double pause =
            result.empty() ? 0
                           : std::uniform_real_distribution<double>(0, shape_.cutPause)(random_);
        result.push_back({pause, std::vector<std::uint8_t>(bytes.begin() + long(from),
                                                           bytes.begin() + long(from + size))});
        from += size;
    }
    return result;
}

FaultOutcome FaultInjector::apply(Frame answer) {
    FaultOutcome outcome;
    const std::optional<std::uint32_t> packet = packetNumberOf(answer);
    // Vanish is tested first and returns at once, so no later kind is consulted and none of their
    // counts is used up. A dropped answer returns with no pieces and vanish false.
    if (strikes(FaultKind::Vanish, packet)) {
        outcome.vanish = true;
        return outcome;
    }
    if (strikes(FaultKind::Drop, packet))
        return outcome;
    if (strikes(FaultKind::BadCrc, packet) && !answer.empty())
        answer.back() ^= 0xFF;
    if (strikes(FaultKind::Garbage, packet)) {
        std::vector<std::uint8_t> garbage(shape_.garbageBytes);
        for (std::uint8_t& byte : garbage)
            byte = static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 255)(random_));
        // Garbage goes in front before any split or cut, so a cut may fall inside the garbage or
        // between it and the answer.
        answer.insert(answer.begin(), garbage.begin(), garbage.end());
    }
    // Split is consulted first and counts a hit even on a one-byte answer; Cut is consulted only
    // when Split does not apply. Pieces go out one after another in the order given.
    if (strikes(FaultKind::Split, packet) && answer.size() > 1)
        outcome.pieces = split(std::move(answer));
    else if (strikes(FaultKind::Cut, packet) && !answer.empty())
        outcome.pieces = cut(answer);
    else
        outcome.pieces.push_back({0, std::move(answer)});
    // Merge is consulted for every answer that reaches this point, whatever shape its pieces took.
    outcome.hold = strikes(FaultKind::Merge, packet);
    return outcome;
}
