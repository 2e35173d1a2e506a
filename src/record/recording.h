#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/zeroed.h"
#include "link/console_events.h"
#include "link/recording_sink.h"
#include "record/record_types.h"
#include "vcl/vcl_timer.h"

class Communication;
class ConsoleWindow;
class LinkSupervision;

// A waveform recording: the record in memory, and the header and packets the instrument
// streams into it while a recording runs.
class Recording final : public RecordingSink {
public:
    Recording(Communication& link, ConsoleWindow& window, LinkSupervision& supervision);

    Zeroed<RecordDataType> RecordData;
    RecordHeaderType RecordHeader{};
    RecordInstrumentDataType RecordInstrumentData{};
    std::uint8_t Record_RUN = 0;
    std::uint32_t Record_Length = 0;
    std::uint32_t i_shift = 0;

    // The ranges, rate and length chosen on the recording page (list positions; -1 where
    // nothing is selected).
    struct Choice {
        int voltageRange;
        int currentRange;
        int rate;
        int length;
        // A length of its own in seconds, instead of the list's; 0: the list's.
        std::uint32_t seconds = 0;
    };
    // The request sent and the record prepared for the packets; the measurement is stopped
    // and the input so far settled before (see Console::startRecording).
    void start(const Choice& choice);
    // The request to stop sent and the link's supervision back to the measurement's.
    void stop();
    // Who hears of the header, each packet stored and the end: complete, stopped by stop()
    // or failed (then after it was stopped and before the user is told).
    void setEvents(ConsoleEvents& events) { events_ = &events; }

    // The record page's open and save buttons. The save pauses the link supervision for as
    // long as it runs, also when it fails, and never leaves a half-written file in place of
    // an old one.
    void openRecord();
    void saveRecord();
    // The record page's CSV export: the link paused, the file written in the background
    // with its progress shown; the window goes on meanwhile.
    void exportCsv();
    // Loads a record file into the record and shows it where it was saved; throws FileError,
    // leaving the record as it was, for a file that cannot be read whole.
    void openRecordFile(const std::string& path);
    // The last record file opened; empty before one was.
    const std::string& openedFile() const { return openedFile_; }

    // The image of the last record file read or written; its first eight bytes come from
    // the last file opened.
    Zeroed<RecordFileType> RecordDataTemp;

    // Ticks when a running recording has gone too long without its next packet (the last
    // one lost, or the instrument gone): the link has failed.
    VclTimer PacketWatchdog;

    bool recording() const override { return Record_RUN == 1; }
    void takeHeader(const RecordHeaderType& header) override;
    void takePacket(const RecordInstrumentDataType& packet) override;
    // Stops the recording and says so; the reason goes to the link trace.
    void linkFailed(const char* reason) override;

private:
    void completed();
    // Ends the recording: the stop request sent, the supervision back to its pace.
    void halt();
    bool followsLastPacket(std::uint32_t packetNumber) const;
    // Why a packet that does not follow the last one cannot be stored, naming the packets.
    std::string outOfTurn(std::uint32_t packetNumber) const;
    void awaitNextPacket();

    // A recording's packets come in order after its header: one lost on the way would leave
    // a hole nobody sees. While the recording runs that fails the link as a damaged answer
    // does; packets still on their way after it ended are stored only in order as well.
    bool headerTaken_ = false;
    std::optional<std::uint32_t> lastPacket_;

    Communication& link_;
    ConsoleWindow& window_;
    LinkSupervision& supervision_;
    ConsoleEvents* events_ = &ConsoleEvents::none();
    std::string openedFile_;
};
