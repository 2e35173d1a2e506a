/*
 * Gives the names shown in the settings page's lists and the bus rate that a settings record's
 * code names.
 */
#include "instrument/settings_names.h"

std::vector<std::string> triggerNames() {
    return {"DC", "Voltage 0.5 - 500Hz", "Voltage 40 - 500Hz", "Current 0.5 - 500Hz",
            "Current 40 - 500Hz"};
}

std::vector<std::string> thdMethodNames() {
    return {"THD-F", "THD-R"};
}

std::vector<std::string> switchNames() {
    return {"OFF", "ON"};
}

std::vector<std::string> rangeModeNames() {
    return {"Auto", "Manual"};
}

// Code 0 gives 19200; any other code, such as 1, gives 115200.
int busBaudRate(const Instrument_SetDataType& settings) {
    return settings.Rs485Baudrate == 0 ? 19'200 : 115'200;
}
