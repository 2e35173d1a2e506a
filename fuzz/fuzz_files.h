#pragma once

// Harnesses of the file readers get their input as a file in a folder of their own.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

inline std::filesystem::path fuzzFolder() {
    static const std::filesystem::path folder = [] {
        char pattern[] = "/tmp/voltrane-fuzz-XXXXXX";
        return std::filesystem::path(::mkdtemp(pattern));
    }();
    return folder;
}

inline std::string fileHolding(const std::uint8_t* data, std::size_t size, const char* name) {
    const std::filesystem::path path = fuzzFolder() / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return path.string();
}
