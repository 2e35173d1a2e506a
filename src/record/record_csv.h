#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "record/record_types.h"

inline constexpr std::string_view RecordCsvDefaultName = "RecordFile";

// Data lines of a block of columns (index, voltage, an empty column, current). A recording of
// this many samples or more is written as two blocks side by side in exactly this many lines.
inline constexpr std::size_t RecordCsvBlockLines = 1'048'574;

// Lines of the record's CSV, the header line included. A count beyond the record's arrays
// (a foreign file) is taken as their capacity.
std::size_t recordCsvLineCount(const RecordDataType& record);

// Appends lines first ... end - 1 of the CSV (line 0 is the header), each ended by CR LF.
void appendRecordCsvLines(std::string& out, const RecordDataType& record, std::size_t first,
                          std::size_t end);

// Writes the whole CSV as one file, in pieces, and tells `progress` the lines written after
// each piece. Throws FileError and leaves an old file as it was when the write fails.
void writeRecordCsv(const std::string& path, const RecordDataType& record,
                    const std::function<void(std::size_t lines)>& progress = {});
