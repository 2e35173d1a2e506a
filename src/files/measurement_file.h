#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/sampling_data.h"

// A measurement file holds one measurement record and nothing else.
inline constexpr std::string_view MeasurementFileExtension = ".vtm";
inline constexpr std::string_view MeasurementFileFilter = "KTP2200 Test File(.vtm)|*.vtm";
inline constexpr std::string_view MeasurementFileDefaultName = "TestFile";

// What in `measurement` its file format does not allow, naming the field; nothing when it
// is a measurement as the instrument and the console make them: at most 512 samples, at
// most 512 samples per period, a test time with a date the console can show.
std::optional<std::string> measurementFault(const SamplingDataType& measurement);

// Both throw FileError; a failed read leaves `measurement` unchanged and a failed write
// leaves the old file in place. A file that holds a measurement fault cannot be read.
void readMeasurementFile(const std::string& path, SamplingDataType& measurement);
void writeMeasurementFile(const std::string& path, const SamplingDataType& measurement);
