#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

// The reads the console has sent whose answers have not come yet, oldest first. Several may
// be on their way at once (a keep-alive beside a recording's packets, a calibration read
// beside a keep-alive), and the instrument answers them in the order they were sent, so an
// answer is matched to the oldest read of its length, which tells what the answer means.
// Reads whose answers were lost do not pile up: once a later read is answered an earlier
// one's answer can no longer come, a read sent again replaces the one it repeats, and only
// the newest few are kept.
class AwaitedAnswers {
public:
    static constexpr std::size_t MostKept = 4;

    struct Read {
        std::uint16_t firstRegister = 0;
        std::size_t answerLength = 0;
        bool operator==(const Read&) const = default;
    };

    // A read of `firstRegister` sent, whose answer will have `answerLength` bytes.
    void asked(std::uint16_t firstRegister, std::size_t answerLength);

    // The lengths of the answers awaited, each once, oldest read first.
    std::vector<std::size_t> lengths() const;

    // The oldest read an intact read answer of `length` bytes answers, which is awaited no
    // longer, nor are the reads sent before it; none when no read awaits an answer of that
    // length (an answer to a read already forgotten, or one nobody asked for), and then
    // nothing changes.
    std::optional<Read> answered(std::size_t length);

    // Forgets every read, as when the line's input is dropped.
    void clear() { reads_.clear(); }

private:
    std::deque<Read> reads_;
};
