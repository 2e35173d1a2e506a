/*
 * Reads and writes a measurement as its raw record image, and checks a record that was read before
 * it replaces the caller's measurement.
 */
#include "files/measurement_file.h"

#include "base/date_time.h"
#include "base/file_image.h"

std::optional<std::string> measurementFault(const SamplingDataType& measurement) {
    // Builds the message for a sample count that is too large, naming the field, its value and
    // MaxSamplingPoints.
    const auto count = [](const char* field, std::uint16_t value) {
        return "its " + std::string(field) + " is " + std::to_string(value) + ", more than the " +
               std::to_string(MaxSamplingPoints) + " samples a measurement holds";
    };
    // The checks run in this order, and only the first fault found is reported.
    if (measurement.SamplingNumber > MaxSamplingPoints)
        return count("SamplingNumber", measurement.SamplingNumber);
    if (measurement.N > MaxSamplingPoints)
        return count("N (samples per period)", measurement.N);
    if (!civilFromDateTime(measurement.TestTime))
        return std::string("its TestTime is no date");
    return std::nullopt;
}

void readMeasurementFile(const std::string& path, SamplingDataType& measurement) {
    // The record is read into a zeroed copy, so a throwing read or a fault found afterwards leaves
    // the caller's measurement untouched.
    SamplingDataType read{};
    readRecordImage(path, read);
    if (const auto fault = measurementFault(read))
        throw FileError("Cannot open \"" + path + "\": not a measurement file, " + *fault + ".");
    measurement = read;
}

void writeMeasurementFile(const std::string& path, const SamplingDataType& measurement) {
    writeRecordImage(path, measurement);
}
