/*
 * Moves and resizes the window of a recording that the record view shows, by writing the record's
 * Point_Start and Display_Number. Every public move first sets the span through setSpan, then
 * places the start through startAt. The order matters, because startAt clamps against lastStart,
 * which depends on the new span. The step helpers give narrower and wider spans: for example, 128
 * goes to 64 or 256, and above 512 the span halves or doubles.
 */
#include "display/record_navigation.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The widths the zoom buttons step through, narrowest first; the file keeps one of them.
constexpr std::array<std::uint32_t, 4> ZoomSteps = {64, 128, 256, 512};
constexpr std::uint32_t WidestStep = ZoomSteps.back();
// The narrowest window the view draws: two samples span the width from edge to edge.
constexpr std::uint32_t NarrowestSpan = 2;

// The zoom step nearest above `span`, or the widest one.
std::uint32_t stepAtOrAbove(std::uint32_t span) {
    // This finds the first step not below span, so 100 gives 128, 128 stays 128, and 700 gives
    // 512.
    const auto at =
        std::ranges::find_if(ZoomSteps, [span](std::uint32_t step) { return step >= span; });
    return at == ZoomSteps.end() ? WidestStep : *at;
}

// One step narrower: the zoom step below, or above 512 the largest doubling of 512 below.
std::uint32_t narrower(std::uint32_t span) {
    if (span > WidestStep) {
        std::uint32_t step = WidestStep;
        // For span 1500, the step goes 512, then 1024, and stops because 2048 is not below 1500.
        // Span 1024 gives 512.
        while (step * 2 < span)
            step *= 2;
        return step;
    }
    for (auto step = ZoomSteps.rbegin(); step != ZoomSteps.rend(); ++step)
        if (*step < span)
            return *step;
    // At or below 64 nothing is narrower, so 64 stays 64.
    return span;
}

// One step wider: the zoom step above, from 512 on a doubling, the whole recording last.
std::uint32_t wider(std::uint32_t span, std::uint32_t recorded) {
    if (span < WidestStep)
        return stepAtOrAbove(span + 1);
    if (span >= recorded)
        return span;
    std::uint32_t step = WidestStep;
    // For span 2048 with 3000 recorded, the step goes 512, 1024, 2048, 4096, and min returns 3000.
    while (step <= span)
        step *= 2;
    return std::min(step, recorded);
}

} // namespace

std::uint32_t recordedSamples(const RecordDataType& record) {
    // A count beyond the arrays' capacity counts only the samples that were stored.
    return std::min<std::uint32_t>(record.Total_Record_quantity, RecordCapacity);
}

void RecordNavigation::show(RecordDataType& record) {
    span_ = std::max<std::uint32_t>(record.Display_Number, NarrowestSpan);
    startAt(record, record.Point_Start);
}

void RecordNavigation::follow(RecordDataType& record) {
    startAt(record, lastStart(record));
}

bool RecordNavigation::canZoomIn() const {
    return span_ > ZoomSteps.front();
}

bool RecordNavigation::canZoomOut() const {
    // The buttons stop at 512, although the wheel can still widen beyond it.
    return span_ < WidestStep;
}

bool RecordNavigation::canFitAll(const RecordDataType& record) const {
    const std::uint32_t recorded = recordedSamples(record);
    // This needs two samples and a window that does not already start at 0 and cover everything.
    return recorded >= NarrowestSpan && (record.Point_Start > 0 || span_ < recorded);
}

void RecordNavigation::zoomIn(RecordDataType& record) {
    setSpan(record, narrower(span_));
    startAt(record, record.Point_Start);
}

void RecordNavigation::zoomOut(RecordDataType& record) {
    if (canZoomOut())
        setSpan(record, stepAtOrAbove(span_ + 1));
    startAt(record, record.Point_Start);
}

void RecordNavigation::fitAll(RecordDataType& record) {
    if (!canFitAll(record))
        return;
    setSpan(record, recordedSamples(record));
    startAt(record, 0);
}

void RecordNavigation::zoomAround(RecordDataType& record, int notches, double fraction) {
    // The anchor is the sample at fraction: with start 1000 and span 512, fraction 0.5 gives
    // 1255.5. After one notch the span is 256, and the new start is 1255.5 − 127.5 = 1128.
    const double anchor = record.Point_Start + fraction * (span_ - 1);
    for (; notches > 0; --notches)
        setSpan(record, narrower(span_));
    for (; notches < 0; ++notches)
        setSpan(record, wider(span_, recordedSamples(record)));
    startAt(record, anchor - fraction * (span_ - 1));
}

void RecordNavigation::grab(const RecordDataType& record, double fraction) {
    // grabbed_ is kept as a double, so the drag does not drift by rounding on each move.
    grabbed_ = record.Point_Start + fraction * (span_ - 1);
}

void RecordNavigation::dragTo(RecordDataType& record, double fraction) {
    startAt(record, grabbed_ - fraction * (span_ - 1));
}

void RecordNavigation::scrollTo(RecordDataType& record, std::uint32_t first) {
    startAt(record, first);
}

std::uint32_t RecordNavigation::lastStart(const RecordDataType& record) const {
    const std::uint32_t recorded = recordedSamples(record);
    // A recording no longer than the span can only start at 0.
    return recorded > span_ ? recorded - span_ : 0;
}

void RecordNavigation::setSpan(RecordDataType& record, std::uint32_t span) {
    span_ = std::max(span, NarrowestSpan);
    // Display_Number takes the zoom step for the span: 1024 keeps 512, and a fit-all span of 100
    // keeps 128. This always fits in 16 bits.
    record.Display_Number = static_cast<std::uint16_t>(stepAtOrAbove(span_));
}

void RecordNavigation::startAt(RecordDataType& record, double first) {
    // The start is rounded to the nearest sample, and negatives become 0. The cap at 4e9 keeps the
    // cast within 32 bits before lastStart clamps it.
    const double rounded = std::round(first);
    record.Point_Start =
        rounded <= 0
            ? 0
            : std::min(lastStart(record), static_cast<std::uint32_t>(std::min(rounded, 4e9)));
}
