#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/recording_payloads.h"
#include "record/record_types.h"
#include "request.h"

// The recording packets the simulator sends, kept as they leave the instrument so that a
// recording can be compared with them sample for sample. On disk: the packets' payloads one
// after another, in the order sent.
class SentPacketFile {
public:
    // Throws std::system_error when the file cannot be made.
    explicit SentPacketFile(const std::string& path);

    // Keeps `frame` when it is a recording packet; other answers pass.
    void take(const Frame& frame);

private:
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
};

// The packets of a file SentPacketFile wrote. Throws std::system_error when it cannot be
// read.
std::vector<RecordInstrumentDataType> readSentPackets(const std::string& path);

// The first place where `record` does not hold the samples of packets 0, 1, ... of `sent`
// (the last packet of each number counts), or a sample it holds that no packet sent; nothing
// when every sample is as sent.
std::optional<std::string> firstDifference(const std::vector<RecordInstrumentDataType>& sent,
                                           const RecordDataType& record);
