/*
 * Records the recording packets the simulator sends and checks a recording against them.
 * SentPacketFile::take appends one payload struct for each frame of recording-packet length,
 * flushing so a reader sees it at once. readSentPackets reads those structs back in order.
 * firstDifference indexes them by packet number and walks the record one packet's worth of samples
 * at a time, reporting the first missing packet or mismatching U1 or I1 sample.
 */
#include "sent_packets.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <system_error>

#include "link/register_map.h"

namespace {

[[noreturn]] void failOn(const std::string& path) {
    throw std::system_error(errno, std::generic_category(), path);
}

} // namespace

SentPacketFile::SentPacketFile(const std::string& path)
    : file_(std::fopen(path.c_str(), "wb"), &std::fclose) {
    if (!file_)
        failOn(path);
}

void SentPacketFile::take(const Frame& frame) {
    if (frame.size() != std::size_t(AnswerLength::RecordingPacket))
        return;
    // The payload starts after the frame's first three bytes; exactly one struct's worth is
    // written.
    std::fwrite(frame.data() + 3, sizeof(RecordInstrumentDataType), 1, file_.get());
    std::fflush(file_.get());
}

std::vector<RecordInstrumentDataType> readSentPackets(const std::string& path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               &std::fclose);
    if (!file)
        failOn(path);
    std::vector<RecordInstrumentDataType> packets;
    RecordInstrumentDataType packet;
    // A trailing partial struct makes fread return 0 and ends the loop; only a stream error
    // throws.
    while (std::fread(&packet, sizeof packet, 1, file.get()) == 1)
        packets.push_back(packet);
    if (std::ferror(file.get()))
        failOn(path);
    return packets;
}

std::optional<std::string> firstDifference(const std::vector<RecordInstrumentDataType>& sent,
                                           const RecordDataType& record) {
    std::map<std::uint32_t, const RecordInstrumentDataType*> byNumber;
    for (const RecordInstrumentDataType& packet : sent)
        byNumber[std::uint32_t(packet.PackNumber)] = &packet;
    const std::uint32_t samples = record.Total_Record_quantity;
    for (std::uint32_t number = 0; std::size_t(number) * PacketSamples < samples; ++number) {
        const auto packet = byNumber.find(number);
        if (packet == byNumber.end())
            return "sample " + std::to_string(std::size_t(number) * PacketSamples) +
                   " is held but packet " + std::to_string(number) + " was never sent";
        const std::size_t from = std::size_t(number) * PacketSamples;
        // With 2.5 packets' worth of samples, packets 0, 1 and 2 are checked, and packet 2 only
        // for its first half, since count is capped by the samples left.
        const std::size_t count = std::min<std::size_t>(PacketSamples, samples - from);
        for (std::size_t k = 0; k < count; ++k)
            if (record.U1_Sampling[from + k] != packet->second->u1_Sampling[k] ||
                record.I1_Sampling[from + k] != packet->second->i1_Sampling[k])
                return "sample " + std::to_string(from + k) + " differs from packet " +
                       std::to_string(number) + " as sent";
    }
    return std::nullopt;
}
