// A measurement file from anywhere: read when it is long enough and holds what the format
// allows, then exported as CSV, transformed and drawn as the console does; nothing reads
// outside the record.
#include <algorithm>
#include <cstring>
#include <string>

#include "base/date_time.h"
#include "base/file_image.h"
#include "display/harmonic_view.h"
#include "display/parameter_view.h"
#include "display/recording_canvas.h"
#include "display/sampling_wave_view.h"
#include "files/measurement_csv.h"
#include "files/measurement_file.h"
#include "fuzz_files.h"
#include "fuzz_input.h"

// The input is both written to a file for the reader and copied raw into `image`, so a failed read
// can be judged on the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fileHolding(data, size, "file.vtm");
    SamplingDataType measurement{};
    SamplingDataType image{};
    // At most one record's worth is copied; a shorter input leaves the rest of `image` zero.
    std::memcpy(&image, data, std::min(size, sizeof image));
    try {
        readMeasurementFile(path, measurement);
    } catch (const FileError&) {
        // A FileError must be explained by a short input or by what measurementFault finds in the
        // raw bytes.
        FUZZ_CHECK(size < sizeof measurement || measurementFault(image));
        return 0;
    }
    // A successful read requires a full-size input and a record that measurementFault accepts.
    FUZZ_CHECK(size >= sizeof measurement && !measurementFault(measurement));

    const std::string csv = measurementCsv(measurement);
    const auto lines = std::size_t(std::count(csv.begin(), csv.end(), '\n'));
    // The export must hold 24 fixed lines plus one per sample; SamplingNumber 512 gives 536
    // newlines.
    FUZZ_CHECK(lines == 24 + std::size_t(measurement.SamplingNumber));
    FUZZ_CHECK(civilFromDateTime(measurement.TestTime));

    DisplayControlType display{};
    setStartFonts(display);
    setDefaultViewColors(display);
    // data[0] and data[1] exist because the read needed a full record. data[1] = 7 gives PenWidth
    // 1 + 1 = 2.
    display.PowerDisplay_Display = data[0] & 1;
    display.PenWidth = 1 + data[1] % 3;
    const RangeLabels ranges{{"10 V", "600 V"}, {"60 mA", "20 A"}};
    RecordingCanvas canvas;
    DisplaySamplingWave(canvas, {15, 20, 935, 460}, display, measurement);
    DisplayParameters(canvas, {15, 20, 935, 460}, display, measurement, ranges);
    // Each THD page 0 to 3 draws once onto the same canvas.
    for (int page = 0; page < 4; ++page) {
        display.Display_THD_Index = page;
        DisplayHarmonicWave(canvas, {15, 20, 1893, 460}, display, measurement);
    }
    return 0;
}
