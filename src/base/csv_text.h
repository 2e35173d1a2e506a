#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/number_text.h"

// The comma-separated exports: lines end in CR LF, nothing is quoted, and numbers take the
// general text with '.' whatever the locale, so a spreadsheet anywhere reads one number per
// column.
inline constexpr std::string_view CsvLineEnd = "\r\n";
inline constexpr std::string_view CsvFileExtension = ".csv";
inline constexpr std::string_view CsvFileFilter = "CSV File(.csv)|*.csv";

inline void appendCsvNumber(std::string& out, double value) {
    appendGeneral(out, value, '.');
}

inline void appendCsvIndex(std::string& out, std::size_t index) {
    char text[24];
    out.append(text, std::to_chars(text, text + sizeof text, index).ptr);
}

// A sample in physical units: its 16-bit count times the single-precision factor of its
// channel, formed in double.
inline double physicalValue(std::int16_t count, float gene) {
    return double(count) * double(gene);
}

// One sample pair as "i,<voltage>,,<current>,": the index, then each count in physical
// units, an empty column between them.
inline void appendCsvSample(std::string& out, std::size_t index, std::int16_t voltage,
                            float voltageGene, std::int16_t current, float currentGene) {
    appendCsvIndex(out, index);
    out += ',';
    appendCsvNumber(out, physicalValue(voltage, voltageGene));
    out += ",,";
    appendCsvNumber(out, physicalValue(current, currentGene));
    out += ',';
}
