#pragma once

#include "link/answer_decoder.h"

// Where the answers about the instrument's own settings go: its settings image, the
// one-register reads (the bus-settings scan and the response speed), the stored phase
// correction and the write acknowledgements, by the register written.
class InstrumentSink {
public:
    virtual void takeSettings(const SettingsAnswer& answer) = 0;
    virtual void takeOneRegister(const OneRegisterAnswer& answer) = 0;
    virtual void takeAcknowledgement(std::uint16_t writtenRegister) = 0;
    // The answer to the read of the stored phase correction (register 2116).
    virtual void takeStoredAngle(const TwoRegisterAnswer& answer) = 0;

protected:
    ~InstrumentSink() = default;
};
