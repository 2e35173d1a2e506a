#pragma once

#include <cstdint>

#include "record/record_types.h"

// Stores a packet of a running recording: its samples are appended to `record`'s sample
// arrays after the `stored` ones, and counted in `stored` and in the record's total. A
// packet that would reach past the arrays' capacity is dropped, also when the instrument
// sends more than was asked for. Gives whether the packet was stored.
bool storePacket(RecordDataType& record, std::uint32_t& stored,
                 const RecordInstrumentDataType& packet);
