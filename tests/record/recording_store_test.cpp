/*
 * Tests storePacket, which copies one packet's voltage and current samples into the record at
 * offset stored and then advances stored and Total_Record_quantity by PacketSamples. When the
 * packet would run past RecordCapacity, it returns false and changes neither.
 */
#include "base/packed_value.h"
#include "record/recording_store.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every sample in the packet gets the same voltage and current, so any index shows which packet
// landed there.
RecordInstrumentDataType packetOf(std::int16_t voltage, std::int16_t current) {
    RecordInstrumentDataType packet{};
    std::fill(std::begin(packet.u1_Sampling), std::end(packet.u1_Sampling), voltage);
    std::fill(std::begin(packet.i1_Sampling), std::end(packet.i1_Sampling), current);
    return packet;
}

class RecordingStoreTest : public testing::Test {
protected:
    std::unique_ptr<RecordDataType> record = std::make_unique<RecordDataType>();
};

TEST_F(RecordingStoreTest, PacketsFollowEachOther) {
    std::uint32_t stored = 0;
    ASSERT_TRUE(storePacket(*record, stored, packetOf(1, -1)));
    ASSERT_TRUE(storePacket(*record, stored, packetOf(2, -2)));
    EXPECT_EQ(stored, 2 * PacketSamples);
    EXPECT_EQ(valueOf(record->Total_Record_quantity), 2 * PacketSamples);
    EXPECT_EQ(record->U1_Sampling[PacketSamples - 1], 1);
    EXPECT_EQ(record->U1_Sampling[PacketSamples], 2);
    EXPECT_EQ(record->I1_Sampling[2 * PacketSamples - 1], -2);
}

// The arrays hold 2,304,001 samples: the last packet that fits ends at index 2,304,000.
TEST_F(RecordingStoreTest, APacketPastTheCapacityIsDropped) {
    // RecordCapacity − PacketSamples is the last start that fits, since that packet ends exactly
    // on the final index.
    const std::uint32_t lastThatFits = RecordCapacity - PacketSamples;
    std::uint32_t stored = lastThatFits;
    record->I1_Sampling[RecordCapacity - 1] = 5;
    ASSERT_TRUE(storePacket(*record, stored, packetOf(7, 9)));
    EXPECT_EQ(record->I1_Sampling[RecordCapacity - 1], 9);
    EXPECT_EQ(stored, RecordCapacity);

    std::uint32_t beyond = lastThatFits + 1;
    // This is cleared so that a packet stored by mistake would show up as a non-zero count.
    record->Total_Record_quantity = 0;
    EXPECT_FALSE(storePacket(*record, beyond, packetOf(8, 8)));
    EXPECT_EQ(beyond, lastThatFits + 1);
    EXPECT_EQ(valueOf(record->Total_Record_quantity), 0u);
}

} // namespace
