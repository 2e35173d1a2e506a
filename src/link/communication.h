#pragma once

#include <cstdint>
#include <span>

#include "link/awaited_answers.h"
#include "link/communication_data.h"
#include "link/register_map.h"
#include "link/request_frames.h"

class TComm;

// The link to the instrument: the request builders, which send through the serial
// component, and the link state the rest of the console shares.
class Communication {
public:
    explicit Communication(TComm& port) : Comm1(port) {}

    // Each returns -1 when the frame went to an open port, 0 (sending nothing and leaving
    // SentBuff, MaxRxByte and the awaited answers as they were) when the port is closed.
    std::int32_t ReadInstrumentCommand(std::uint8_t Address, std::uint16_t DataAddress,
                                       std::uint16_t Length);
    std::int32_t ReadInstrumentRecdorCommand(std::uint8_t Address, std::uint16_t DataAddress,
                                             std::uint16_t Sampling_Points_Per_Cycle,
                                             std::uint32_t Length, std::uint8_t V_RANGE,
                                             std::uint8_t I_RANGE);
    // A payload too long for the send buffer is refused with FrameTooLongError.
    std::int32_t WriteInstrumentBlockByte(std::uint8_t Address, std::uint16_t DataAddress,
                                          std::span<const std::uint8_t> Data);

    // The reads sent whose answers have not come yet: each read and each recording request
    // sent adds its own, the receive path takes them as their answers come.
    AwaitedAnswers& awaitedAnswers() { return awaited_; }
    const AwaitedAnswers& awaitedAnswers() const { return awaited_; }

    // The instrument's slave address, which every request goes to.
    std::uint8_t instrumentAddress() const { return InstrumentAddress; }
    void setInstrumentAddress(std::uint8_t address) { InstrumentAddress = address; }

    // What stands behind the port: 1 the instrument's own USB port, 0 another link, 2 no
    // port found.
    std::uint8_t portType() const { return CommPortType; }
    void setPortType(std::uint8_t type) { CommPortType = type; }
    bool onUsb() const { return CommPortType == 1; }

    // The USB watchdog counts its ticks afresh from here: the instrument was heard, or a
    // recording or a port search began. The watchdog compares the count of these restarts
    // with the one it saw at its last tick.
    void restartUsbWatch() { ++usbWatchRestarts_; }
    std::uint64_t usbWatchRestarts() const { return usbWatchRestarts_; }

    TComm& Comm1;
    // The state of the polling cycle that the recording and the supervision also set: the
    // pending tasks, the pointer, the busy flag and the last check.
    CommunicationType Communication_data{};

private:
    std::int32_t send(std::size_t length);

    SendBuffer SentBuff{};
    std::uint8_t InstrumentAddress = 1;
    std::uint8_t CommPortType = 0;
    std::uint64_t usbWatchRestarts_ = 0;
    AwaitedAnswers awaited_;
};
