// The answer framer's work per received byte, for valid and hostile streams cut into reads
// of 1 byte, 64 bytes and whole answers. Every cutting must find the same answers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "link/answer_framer.h"
#include "link/crc.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The frame is address, 3, the payload length's low byte, payload bytes of fill, then the CRC low
// byte first. For payload 2148 the length byte is 2148 & 0xFF = 100 and the frame is 3 + 2148 + 2
// = 2153 bytes.
Bytes readAnswer(std::uint8_t address, std::size_t payload, std::uint8_t fill) {
    Bytes frame{address, 3, std::uint8_t(payload & 0xFF)};
    frame.insert(frame.end(), payload, fill);
    const std::uint16_t crc = GetCRC(frame.data(), std::int32_t(frame.size()));
    frame.push_back(std::uint8_t(crc & 0xFF));
    frame.push_back(std::uint8_t(crc >> 8));
    return frame;
}

// answerLength is both what the framer is told to expect and the read size for the whole-answer
// case.
struct Stream {
    const char* name;
    Bytes bytes;
    std::size_t answerLength; // the answer awaited, and the whole-answer read size
};

std::vector<Stream> streams() {
    Bytes measurements;
    Bytes packets;
    // Each of the 8 answers has a different fill, so consecutive frames are not identical.
    for (int k = 0; k < 8; ++k) {
        const Bytes answer = readAnswer(1, 2148, std::uint8_t(k + 1));
        measurements.insert(measurements.end(), answer.begin(), answer.end());
        const Bytes packet = readAnswer(1, 4104, std::uint8_t(k + 1));
        packets.insert(packets.end(), packet.begin(), packet.end());
    }
    Bytes plausible;
    // Alternating 1 and 3 up to 4108 bytes: address and function bytes repeated, with no CRC-valid
    // frame built here.
    while (plausible.size() < 4108) {
        plausible.push_back(1);
        plausible.push_back(3);
    }
    Bytes noise(16384);
    // A fixed seed gives the same noise on every run, so answer counts stay comparable.
    std::mt19937 random(3);
    for (std::uint8_t& byte : noise)
        byte = std::uint8_t(random());
    Bytes foreign;
    for (int k = 0; k < 8; ++k) {
        // Address 5, while every other built stream uses address 1.
        const Bytes answer = readAnswer(5, 2148, std::uint8_t(k));
        foreign.insert(foreign.end(), answer.begin(), answer.end());
    }
    // 2153 = 3 + 2148 + 2 and 4109 = 3 + 4104 + 2: the full frame lengths.
    return {{"measurement answers", measurements, 2153},
            {"recording packets", packets, 4109},
            {"01 03 repeated", plausible, 2153},
            {"random bytes", noise, 2153},
            {"another slave's answers", foreign, 2153}};
}

// Feeds the stream in reads of `chunk` bytes; the answers found, as their lengths.
std::vector<std::size_t> frame(const Bytes& bytes, std::size_t chunk, std::size_t awaited) {
    AnswerFramer framer({1, 0});
    framer.expect({awaited});
    std::vector<std::size_t> answers;
    // The last read is shorter when the stream length is not a multiple of chunk.
    for (std::size_t at = 0; at < bytes.size(); at += chunk) {
        const std::size_t size = std::min(chunk, bytes.size() - at);
        for (const auto& piece : framer.add(std::span(bytes).subspan(at, size)))
            if (piece.intact)
                answers.push_back(piece.bytes.size());
        for (const auto& piece : framer.settle(false))
            if (piece.intact)
                answers.push_back(piece.bytes.size());
    }
    // A final settle(true) after the last read. Intact pieces from add and from every settle are
    // gathered in the order found.
    for (const auto& piece : framer.settle(true))
        if (piece.intact)
            answers.push_back(piece.bytes.size());
    return answers;
}

void Framer(benchmark::State& state) {
    const Stream stream = streams()[std::size_t(state.range(0))];
    // Argument 0 selects whole-answer reads of answerLength bytes.
    const std::size_t chunk =
        state.range(1) == 0 ? stream.answerLength : std::size_t(state.range(1));
    const std::size_t awaited = stream.answerLength;
    // Whole-answer reads give the reference. Any cutting that finds other lengths or another count
    // exits with 1 before timing starts.
    const std::vector<std::size_t> whole = frame(stream.bytes, awaited, awaited);
    if (frame(stream.bytes, chunk, awaited) != whole) {
        std::fprintf(stderr, "%s: reads of %zu bytes find other answers\n", stream.name, chunk);
        std::exit(1);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(frame(stream.bytes, chunk, awaited));
    state.SetLabel(std::string(stream.name) + ", " + std::to_string(whole.size()) + " answers");
    // Bytes per iteration as a rate, inverted to time per byte.
    state.counters["ns/byte"] = benchmark::Counter(double(stream.bytes.size()),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
// Streams 0-4; reads of 1 byte, 64 bytes and whole answers (0).
BENCHMARK(Framer)->ArgsProduct({{0, 1, 2, 3, 4}, {1, 64, 0}})->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
