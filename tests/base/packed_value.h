#pragma once

// A field of a packed record, copied: GoogleTest's checks take their values by reference, and
// a reference to a field of a packed record may be misaligned.
template <class T>
T valueOf(T field) {
    return field;
}
