#pragma once

// Reading a fuzz input piece by piece: numbers and byte runs taken from its front, zeros
// once it is used up.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : bytes_(data, size) {}

    template <class T>
    requires std::is_trivially_copyable_v<T> T take() {
        T value{};
        const std::size_t n = std::min(sizeof(T), bytes_.size());
        std::memcpy(&value, bytes_.data(), n);
        bytes_ = bytes_.subspan(n);
        return value;
    }
    std::span<const std::uint8_t> takeBytes(std::size_t count) {
        const std::span<const std::uint8_t> run = bytes_.first(std::min(count, bytes_.size()));
        bytes_ = bytes_.subspan(run.size());
        return run;
    }
    std::string takeText(std::size_t most) {
        const auto run = takeBytes(std::min<std::size_t>(take<std::uint8_t>(), most));
        return std::string(run.begin(), run.end());
    }
    std::span<const std::uint8_t> rest() const { return bytes_; }

private:
    std::span<const std::uint8_t> bytes_;
};

// A property every input must keep; a breach stops the run where a fuzzer sees it.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition);  \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
