#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "record/record_types.h"

// A record file holds one RecordFileType element and nothing else.
inline constexpr std::string_view RecordFileExtension = ".vtr";
inline constexpr std::string_view RecordFileFilter = "KTR3310 Record File(.vtr)|*.vtr";
inline constexpr std::string_view RecordFileDefaultName = "RecordFile";

// What in `record` its file format does not allow, naming the field; nothing when it is a
// record as the console makes them: at most as many samples as the arrays hold, a sample
// interval of 1/800, 1/1600 or 1/3200 s (or none in a record with no samples), a display
// count of 64, 128, 256 or 512, a record time with a date the console can show.
std::optional<std::string> recordFault(const RecordDataType& record);

// Both throw FileError; a failed read leaves `element` unchanged and a failed write
// leaves the old file in place. A file that holds a record fault cannot be read.
void readRecordFile(const std::string& path, RecordFileType& element);
void writeRecordFile(const std::string& path, const RecordFileType& element);

// Samples per second of a recording whose Sampling_Rate holds the sample interval, rounded
// to the nearest integer (halves to even); 0 for an interval that is not a positive number.
std::int64_t samplesPerSecond(float Sampling_Rate);
