#pragma once

#include <cmath>
#include <cstdint>
#include <memory>

#include "record/record_types.h"

// A recording at 3200 samples per second, `samples` per channel: a 50 Hz voltage with its
// third harmonic and a lagging current with its fifth, in counts, and the counts' scale.
inline std::unique_ptr<RecordDataType> recordedWave(std::uint32_t samples, float voltsPerCount,
                                                    float ampsPerCount) {
    auto record = std::make_unique<RecordDataType>();
    record->Total_Record_quantity = samples;
    record->Sampling_Rate = 1.0f / 3200;
    record->U1Gene = voltsPerCount;
    record->I1Gene = ampsPerCount;
    for (std::uint32_t k = 0; k < samples; ++k) {
        const double phase = 2 * 3.14159265358979 * k / 64;
        record->U1_Sampling[k] = std::int16_t(15000 * std::sin(phase) + 600 * std::sin(3 * phase));
        record->I1_Sampling[k] =
            std::int16_t(9000 * std::sin(phase - 0.4) + 2500 * std::sin(5 * phase));
    }
    return record;
}
