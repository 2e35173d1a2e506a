/*
 * Label lists for the range controls: fixed voltage and design-current names, and current ranges
 * chosen by the instrument's MODEL byte, with a numbered seven-entry list for any other model.
 */
#include "instrument/range_labels.h"

std::vector<std::string> voltageRangeLabels() {
    return {"10 V", "25 V", "50 V", "100 V", "250 V", "500 V"};
}

std::vector<std::string> designCurrentRangeLabels() {
    return {"0     (Min)", "1", "2", "3", "4", "5   (Max)"};
}

std::vector<std::string> currentRangeLabels(std::uint8_t model) {
    switch (model) {
    case 5:
        return {"15 mA", "50 mA", "150 mA", "0.5 A", "1.5 A", "5.0 A"};
    case 10:
        return {"30 mA", "0.1 mA", "0.3 A", "1.0 A", "3.0 A", "10 A"};
    case 20:
        return {"60 mA", "0.2 A", "0.6 A", "2.0 A", "6.0 A", "20.0 A"};
    case 40:
        return {"120 mA", "0.4 A", "1.2 A", "4.0 A", "12.0 A", "40.0 A"};
    default:
        return {"1 Min", "2", "3", "4", "5", "6", "7 Max"};
    }
}
