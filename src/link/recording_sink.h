#pragma once

#include "link/recording_payloads.h"

// Where the answers of a recording go: the recording subsystem takes them.
class RecordingSink {
public:
    // True while a recording runs.
    virtual bool recording() const = 0;
    virtual void takeHeader(const RecordHeaderType& header) = 0;
    virtual void takePacket(const RecordInstrumentDataType& packet) = 0;
    // A damaged answer arrived while the recording ran; `reason` says what was dropped, for
    // the link trace.
    virtual void linkFailed(const char* reason) = 0;

protected:
    ~RecordingSink() = default;
};
