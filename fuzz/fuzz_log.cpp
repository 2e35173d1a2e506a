// A measurement log from anywhere: read with the rows it can read, every row whole, and a
// skipped line said with its reason; then into the trend view's table, whose summaries of
// any stretch agree with its rows.
#include <cmath>
#include <string_view>

#include "fuzz_input.h"
#include "log/log_reader.h"
#include "log/trend_table.h"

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
    TrendTable table;
    const std::size_t leftOut = table.append(*series);
    FUZZ_CHECK(table.size() + leftOut == series->rows());
    if (table.empty())
        return 0;
    // The whole table, and two pixel columns, summed up as the view asks.
    const std::int64_t from = table.firstTime();
    const std::int64_t to = table.lastTime() + 1;
    TrendSpan columns[2];
    for (std::size_t column = 0; column < table.columns(); ++column) {
        const TrendSpan whole = table.span(column, from, to);
        table.spans(column, from, to, columns);
        FUZZ_CHECK(columns[0].count + columns[1].count == whole.count);
        FUZZ_CHECK(!whole.any || (whole.min <= whole.max));
    }
    return 0;
}
