// A measurement log from anywhere: read with the rows it can read, every row whole, and a
// skipped line said with its reason.
#include <cmath>
#include <string_view>

#include "fuzz_input.h"
#include "log/log_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<LogSeries> series = readLog(text);
    if (!series)
        return 0;
    FUZZ_CHECK(series->values.size() == series->rows() && series->gaps.size() == series->rows());
    FUZZ_CHECK((series->skippedLines == 0) == series->firstSkipped.empty());
    for (std::size_t row = 0; row < series->rows(); ++row)
        if (series->gaps[row] != 0)
            for (const float value : series->values[row])
                FUZZ_CHECK(std::isnan(value));
    return 0;
}
