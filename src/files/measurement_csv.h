#pragma once

#include <string>
#include <string_view>

#include "base/sampling_data.h"

inline constexpr std::string_view MeasurementCsvDefaultName = "TestFile";

// The measurement as comma-separated text: 24 lines of parameters and headings, then one
// line per sample point (at most the 512 a measurement holds, whatever its count says).
std::string measurementCsv(const SamplingDataType& measurement);

// Writes measurementCsv() as the whole file; throws FileError and leaves an old file as it
// was when the write fails.
void writeMeasurementCsv(const std::string& path, const SamplingDataType& measurement);
