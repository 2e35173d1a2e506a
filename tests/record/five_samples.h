#pragma once

#include <cstdint>
#include <memory>

#include "record/record_types.h"

inline std::unique_ptr<RecordDataType> emptyRecord() {
    return std::make_unique<RecordDataType>();
}

// Five samples with exact and widened factors, the extreme counts among them.
inline std::unique_ptr<RecordDataType> fiveSamples() {
    auto record = emptyRecord();
    record->Total_Record_quantity = 5;
    record->Sampling_Rate = 1.0f / 3200;
    record->Display_Number = 64;
    record->U1Gene = 0.5f;
    record->I1Gene = 0.01f;
    const std::int16_t voltage[] = {0, 1, -1, 32767, -32768};
    const std::int16_t current[] = {100, -200, 32767, 0, 1};
    for (std::size_t i = 0; i < 5; ++i) {
        record->U1_Sampling[i] = voltage[i];
        record->I1_Sampling[i] = current[i];
    }
    record->U1_Sampling[5] = 7; // past the count: not written
    return record;
}

// Written by hand from the export's rules.
inline const char* const FiveSamplesCsv = "N,CH1 Voltage(V),,CH1 Current(A)\r\n"
                                          "0,0,,0.999999977648258,\r\n"
                                          "1,0.5,,-1.99999995529652,\r\n"
                                          "2,-0.5,,327.669992676005,\r\n"
                                          "3,16383.5,,0,\r\n"
                                          "4,-16384,,0.00999999977648258,\r\n";
