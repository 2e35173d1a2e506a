// The answer framer fed any byte stream in any reads, the answers awaited chosen by the
// input. Every answer it gives has a known length, an asked slave's address and a valid
// CRC; no damaged stretch it gives begins with such an answer; no byte is lost or made up.
#include <array>
#include <vector>

#include "fuzz_input.h"
#include "link/answer_framer.h"
#include "link/crc.h"

namespace {
constexpr std::array<std::size_t, 8> Awaited{0, 7, 9, 25, 33, 2153, 4109, 12};

bool validCrc(std::span<const std::uint8_t> frame) {
    const std::uint16_t crc = GetCRC(frame.data(), std::int32_t(frame.size() - 2));
    return frame[frame.size() - 2] == (crc & 0xFF) && frame[frame.size() - 1] == (crc >> 8);
}

// Whether `bytes` begin with a whole answer from slave 1 or 0 with a valid CRC.
bool beginsWithAnswer(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4 || bytes[0] > 1)
        return false;
    for (const std::size_t length : answerLengths(bytes[1]))
        if (length <= bytes.size() && validCrc(bytes.first(length)))
            return true;
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    // Up to two reads on their way, and a recording's packets.
    const std::uint8_t choice = input.take<std::uint8_t>();
    std::vector<std::size_t> awaited{Awaited[choice % Awaited.size()],
                                     Awaited[choice / Awaited.size() % Awaited.size()]};
    if (input.take<std::uint8_t>() & 1)
        awaited.push_back(4109);
    const std::uint8_t chunking = input.take<std::uint8_t>();
    const std::span<const std::uint8_t> stream = input.rest();

    AnswerFramer framer({1, 0});
    framer.expect(awaited);
    std::size_t given = 0;
    const auto check = [&](const std::vector<AnswerFramer::Piece>& pieces) {
        for (const AnswerFramer::Piece& piece : pieces) {
            given += piece.bytes.size();
            FUZZ_CHECK(!piece.bytes.empty());
            const std::vector<std::uint8_t>& frame = piece.bytes;
            if (!piece.intact) {
                FUZZ_CHECK(!beginsWithAnswer(frame));
                continue;
            }
            FUZZ_CHECK(frame.size() >= 4 && (frame[0] == 1 || frame[0] == 0));
            const auto lengths = answerLengths(frame[1]);
            FUZZ_CHECK(std::find(lengths.begin(), lengths.end(), frame.size()) != lengths.end());
            FUZZ_CHECK(validCrc(frame));
        }
    };
    std::size_t fed = 0;
    for (std::size_t at = 0; at < stream.size();) {
        const std::size_t read =
            1 + (chunking ? (stream[at] * 31 + chunking) % (chunking + 1) : stream.size());
        const auto bytes = stream.subspan(at, std::min(read, stream.size() - at));
        check(framer.add(bytes));
        check(framer.settle((bytes[0] & 3) == 0));
        at += bytes.size();
        fed += bytes.size();
        FUZZ_CHECK(given + framer.pending() == fed);
    }
    check(framer.settle(true));
    FUZZ_CHECK(given + framer.pending() == fed);
    return 0;
}
