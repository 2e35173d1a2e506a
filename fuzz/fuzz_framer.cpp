// The answer framer fed any byte stream in any reads, the answer awaited chosen by the
// input. Every answer it gives has a known length, an asked slave's address and a valid
// CRC; no byte is lost or made up.
#include <array>
#include <vector>

#include "fuzz_input.h"
#include "link/answer_framer.h"
#include "link/crc.h"

namespace {
constexpr std::array<std::size_t, 8> Awaited{0, 7, 9, 25, 33, 2153, 4109, 12};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::size_t awaited = Awaited[input.take<std::uint8_t>() % Awaited.size()];
    const bool recording = input.take<std::uint8_t>() & 1;
    const std::uint8_t chunking = input.take<std::uint8_t>();
    const std::span<const std::uint8_t> stream = input.rest();

    AnswerFramer framer({1, 0});
    framer.expect(recording ? std::vector<std::size_t>{awaited, 4109}
                            : std::vector<std::size_t>{awaited});
    std::size_t given = 0;
    const auto check = [&](const std::vector<AnswerFramer::Piece>& pieces) {
        for (const AnswerFramer::Piece& piece : pieces) {
            given += piece.bytes.size();
            FUZZ_CHECK(!piece.bytes.empty());
            if (!piece.intact)
                continue;
            const std::vector<std::uint8_t>& frame = piece.bytes;
            FUZZ_CHECK(frame.size() >= 4 && (frame[0] == 1 || frame[0] == 0));
            const auto lengths = answerLengths(frame[1]);
            FUZZ_CHECK(std::find(lengths.begin(), lengths.end(), frame.size()) != lengths.end());
            const std::uint16_t crc = GetCRC(frame.data(), std::int32_t(frame.size() - 2));
            FUZZ_CHECK(frame[frame.size() - 2] == (crc & 0xFF) &&
                       frame[frame.size() - 1] == (crc >> 8));
        }
    };
    std::size_t fed = 0;
    for (std::size_t at = 0; at < stream.size();) {
        const std::size_t read =
            1 + (chunking ? (stream[at] * 31 + chunking) % (chunking + 1) : stream.size());
        const auto bytes = stream.subspan(at, std::min(read, stream.size() - at));
        check(framer.add(bytes));
        check(framer.settle(awaited, (bytes[0] & 3) == 0));
        at += bytes.size();
        fed += bytes.size();
        FUZZ_CHECK(given + framer.pending() == fed);
    }
    check(framer.settle(awaited, true));
    FUZZ_CHECK(given + framer.pending() == fed);
    return 0;
}
