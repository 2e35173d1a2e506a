// A record from a foreign file: its counts, window, rate and factors as the input says, its
// samples from the input. The CSV export and the record view, with a cursor, keep inside
// the arrays.
#include <algorithm>
#include <memory>
#include <string>

#include "display/record_view.h"
#include "display/recording_canvas.h"
#include "fuzz_input.h"
#include "record/record_csv.h"
#include "record/record_types.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    // The record is made once and kept across runs, so fields set by no input, and samples past
    // this input's end, keep what earlier runs left.
    static const auto record = std::make_unique<RecordDataType>();
    RecordDataType& r = *record;
    // Fields come in the seed corpus's order; take gives zero once the input runs out.
    r.Total_Record_quantity = input.take<std::uint32_t>();
    r.Sampling_Rate = input.take<float>();
    r.U1Gene = input.take<float>();
    r.I1Gene = input.take<float>();
    r.Point_Start = input.take<std::uint32_t>();
    r.Display_Number = input.take<std::uint16_t>();
    const int cursor = input.take<std::int16_t>();
    const auto traces = input.take<std::uint8_t>();
    const auto samples = input.rest();
    // Each sample pair takes four bytes, low byte first: 0x00 0x80 gives U1 -32768. One to three
    // trailing bytes are ignored, and at most RecordCapacity pairs are read.
    for (std::size_t k = 0; k < samples.size() / 4 && k < RecordCapacity; ++k) {
        r.U1_Sampling[k] = std::int16_t(samples[4 * k] | samples[4 * k + 1] << 8);
        r.I1_Sampling[k] = std::int16_t(samples[4 * k + 2] | samples[4 * k + 3] << 8);
    }

    const std::size_t lines = recordCsvLineCount(r);
    FUZZ_CHECK(lines >= 1 && lines <= 1 + RecordCsvBlockLines);
    std::string text;
    // The second call asks for lines from three before the count to two past it, and the third
    // starts at the count capped at RecordCapacity, taken modulo the block's line count.
    appendRecordCsvLines(text, r, 0, 3);
    appendRecordCsvLines(text, r, lines - 3, lines + 2);
    const std::size_t second =
        std::min<std::size_t>(r.Total_Record_quantity, RecordCapacity) % RecordCsvBlockLines;
    appendRecordCsvLines(text, r, second, second + 2);

    DisplayControlType display{};
    setStartFonts(display);
    setDefaultViewColors(display);
    // The low four bits of `traces` pick the traces shown, bit 0 first; 0x05 shows the first and
    // third.
    const RecordTraces shown{traces & 1, traces >> 1 & 1, traces >> 2 & 1, traces >> 3 & 1};
    RecordingCanvas canvas;
    // The cursor comes straight from the input, so it can be negative or lie outside the window.
    DisplayRecordWave(canvas, {15, 40, 1200, 700}, display, r, shown, cursor, 0, 1);
    return 0;
}
