#pragma once

#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

// A large plain record that starts as all zero bytes. Taken from calloc, whose fresh pages
// are zero already, so the megabytes of a record's sample arrays cost memory only once they
// are written: a console that never records does not carry them.
struct FreeDeleter {
    void operator()(void* block) const { std::free(block); }
};

template <typename Record>
using Zeroed = std::unique_ptr<Record, FreeDeleter>;

template <typename Record>
Zeroed<Record> makeZeroed() {
    static_assert(std::is_trivial_v<Record>, "only a plain record is made of zero bytes");
    void* block = std::calloc(1, sizeof(Record));
    if (!block)
        throw std::bad_alloc();
    return Zeroed<Record>(static_cast<Record*>(block));
}
