#pragma once

#include "link/answer_decoder.h"

// Where the answers about the instrument's own settings go.
class InstrumentSink {
public:
    virtual void takeSettings(const SettingsAnswer& answer) = 0;

protected:
    ~InstrumentSink() = default;
};
