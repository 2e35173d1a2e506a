/*
 * Checks a record image against the shapes the record format allows, and reads or writes record
 * files through the file image helpers. readRecordFile reads into a heap copy and runs recordFault
 * on it. Only then does it copy the image over the caller's element, so a rejected or failed read
 * leaves that element as it was. samplesPerSecond turns the stored seconds-per-sample back into a
 * rate.
 */
#include "record/record_file.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

#include "base/date_time.h"
#include "base/file_image.h"

std::optional<std::string> recordFault(const RecordDataType& record) {
    constexpr double Rates[] = {800, 1600, 3200};
    constexpr std::uint16_t DisplayCounts[] = {64, 128, 256, 512};
    const std::uint32_t total = record.Total_Record_quantity;
    const float interval = record.Sampling_Rate;
    const std::uint16_t shown = record.Display_Number;
    if (total > RecordCapacity)
        return "its Total_Record_quantity is " + std::to_string(total) + ", more than the " +
               std::to_string(RecordCapacity) + " samples a record holds";
    // The interval as a float holds 1/rate to within a float's precision.
    const bool knownRate = std::any_of(std::begin(Rates), std::end(Rates), [interval](double rate) {
        // Comparing interval × rate with 1 makes the test relative. A float's relative error of
        // about 6e-8 stays well inside 1e-6 for each of the three rates.
        return std::fabs(double(interval) * rate - 1) < 1e-6;
    });
    // A record with no samples and a zero interval passes, such as the zeroed record that
    // Recording starts with.
    if (!knownRate && !(total == 0 && interval == 0))
        return "its Sampling_Rate is " + std::to_string(interval) +
               " s per sample, not that of 800, 1600 or 3200 samples per second";
    if (std::find(std::begin(DisplayCounts), std::end(DisplayCounts), shown) ==
        std::end(DisplayCounts))
        return "its Display_Number is " + std::to_string(shown) + ", not 64, 128, 256 or 512";
    if (!civilFromDateTime(record.RecordDateTime))
        return std::string("its RecordDateTime is no date");
    return std::nullopt;
}

void readRecordFile(const std::string& path, RecordFileType& element) {
    // The image is over 9 MB, so it is read on the heap rather than on the stack.
    const auto read = std::make_unique<RecordFileType>();
    readRecordImage(path, *read);
    if (const auto fault = recordFault(read->RecordData))
        throw FileError("Cannot open \"" + path + "\": not a record file, " + *fault + ".");
    element = *read;
}

void writeRecordFile(const std::string& path, const RecordFileType& element) {
    writeRecordImage(path, element);
}

std::int64_t samplesPerSecond(float Sampling_Rate) {
    if (!(Sampling_Rate > 0) || !std::isfinite(Sampling_Rate))
        return 0;
    // For example, 1/1600 stored as a float gives 1600 after rounding.
    return std::llrint(1.0 / double(Sampling_Rate));
}
