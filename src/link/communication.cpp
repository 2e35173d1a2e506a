/*
 * Builds the instrument's request frames in SentBuff and sends them on Comm1. Each command first
 * checks the port, returning 0 when it is closed and -1 once the frame is sent. Read commands also
 * set the longest answer expected and register what they await before sending.
 */
#include "link/communication.h"

#include "serial/comm.h"

namespace {
constexpr std::int32_t Sent = -1;
constexpr std::int32_t PortClosed = 0;
} // namespace

// Sends the first `length` bytes of SentBuff, the count the request builder returned.
std::int32_t Communication::send(std::size_t length) {
    Comm1.OutputBlockByte(SentBuff, static_cast<std::uint32_t>(length));
    return Sent;
}

std::int32_t Communication::ReadInstrumentCommand(std::uint8_t Address, std::uint16_t DataAddress,
                                                  std::uint16_t Length) {
    if (!Comm1.PortOpen())
        return PortClosed;
    Communication_data.MaxRxByte = readAnswerLength(Length);
    // The read is registered before its request goes out, so its answer's length is already
    // awaited by the time that answer can arrive.
    awaited_.asked(DataAddress, std::size_t(readAnswerLength(Length)));
    return send(buildReadRequest(SentBuff, Address, DataAddress, Length));
}

std::int32_t Communication::ReadInstrumentRecdorCommand(std::uint8_t Address,
                                                        std::uint16_t DataAddress,
                                                        std::uint16_t Sampling_Points_Per_Cycle,
                                                        std::uint32_t Length, std::uint8_t V_RANGE,
                                                        std::uint8_t I_RANGE) {
    if (!Comm1.PortOpen())
        return PortClosed;
    Communication_data.MaxRxByte = recordAnswerLength(Length);
    // A recording is answered by its header, then its packets; a stop is not answered.
    if (Length > 0)
        awaited_.asked(DataAddress, AnswerLength::RecordingHeader);
    return send(buildRecordRequest(SentBuff, Address, DataAddress, Sampling_Points_Per_Cycle,
                                   Length, V_RANGE, I_RANGE));
}

std::int32_t Communication::WriteInstrumentBlockByte(std::uint8_t Address,
                                                     std::uint16_t DataAddress,
                                                     std::span<const std::uint8_t> Data) {
    if (!Comm1.PortOpen())
        return PortClosed;
    // A write registers nothing awaited: its acknowledgement is taken by the framer as it comes,
    // whatever its length.
    return send(buildWriteRequest(SentBuff, Address, DataAddress, Data));
}
