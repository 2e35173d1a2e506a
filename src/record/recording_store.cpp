/*
 * Appends one packet's voltage and current samples at index stored, then updates both counts.
 */
#include "record/recording_store.h"

#include <algorithm>
#include <iterator>

bool storePacket(RecordDataType& record, std::uint32_t& stored,
                 const RecordInstrumentDataType& packet) {
    // The check comes first and is summed in size_t, so nothing is written past the arrays.
    if (std::size_t(stored) + PacketSamples > RecordCapacity)
        return false;
    std::copy(std::begin(packet.u1_Sampling), std::end(packet.u1_Sampling),
              record.U1_Sampling + stored);
    std::copy(std::begin(packet.i1_Sampling), std::end(packet.i1_Sampling),
              record.I1_Sampling + stored);
    stored += PacketSamples;
    record.Total_Record_quantity = stored;
    return true;
}
