#pragma once

#include <cstdint>
#include <memory>

#include "link/recording_sink.h"
#include "record/record_types.h"

class Communication;
class ConsoleWindow;
class LinkSupervision;
class PollingCycle;

// A waveform recording: the record in memory, and the header and packets the instrument
// streams into it while a recording runs.
class Recording final : public RecordingSink {
public:
    Recording(Communication& link, ConsoleWindow& window, LinkSupervision& supervision,
              PollingCycle& cycle);

    std::unique_ptr<RecordDataType> RecordData;
    RecordHeaderType RecordHeader{};
    RecordInstrumentDataType RecordInstrumentData{};
    std::uint8_t Record_RUN = 0;
    std::uint32_t Record_Length = 0;
    std::uint32_t i_shift = 0;
    int Record_WAVE_U1_Index = 0;
    int Record_WAVE_I1_Index = 0;

    // The record page's stop button.
    void sSpeedButton25Click();

    bool recording() const override { return Record_RUN == 1; }
    void takeHeader(const RecordHeaderType& header) override;
    void takePacket(const RecordInstrumentDataType& packet) override;
    void linkFailed() override;

private:
    void completed();

    Communication& link_;
    ConsoleWindow& window_;
    LinkSupervision& supervision_;
    PollingCycle& cycle_;
};
