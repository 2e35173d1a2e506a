#pragma once

#include <cstdint>

#include "record/record_types.h"

// Samples a record holds: the recorded ones the arrays have room for.
std::uint32_t recordedSamples(const RecordDataType& record);

// The stretch of a recording the record view shows, `span()` samples across the width from
// the record's Point_Start on, and how the record page's controls move it.
//
// The span is one of the zoom steps 64, 128, 256 and 512, a doubling of 512 the wheel reaches,
// or the whole recording ("fit all"). The record's Display_Number, which its file keeps, stays
// a zoom step: the span itself up to 512, 512 above. Every move keeps the window inside the
// recording: it never starts later than `span()` samples before the last one, so no part of it
// lies past the end unless the whole recording is shorter than the span.
class RecordNavigation {
public:
    // A record taken or opened: its Display_Number becomes the span and its start is kept
    // inside the recording.
    void show(RecordDataType& record);
    // The newest samples of a recording in progress: the window ends at its last sample.
    void follow(RecordDataType& record);

    std::uint32_t span() const { return span_; }
    // Whether each zoom button has something to do: zoom in down to 64, zoom out up to 512,
    // fit all while some recorded sample lies outside the window.
    bool canZoomIn() const;
    bool canZoomOut() const;
    bool canFitAll(const RecordDataType& record) const;

    // The buttons: one zoom step narrower or wider (the window keeps its first sample), or
    // the whole recording.
    void zoomIn(RecordDataType& record);
    void zoomOut(RecordDataType& record);
    void fitAll(RecordDataType& record);
    // The wheel: `notches` steps narrower (negative: wider, up to the whole recording), the
    // sample at `fraction` of the width (0 left edge, 1 right edge) staying where it is.
    void zoomAround(RecordDataType& record, int notches, double fraction);

    // A drag: the sample pressed on at `fraction` of the width follows the pointer, so it
    // stays under it wherever the pointer goes.
    void grab(const RecordDataType& record, double fraction);
    void dragTo(RecordDataType& record, double fraction);

    // The scroll bar: its positions are the first samples 0 ... lastStart(); a page is a span.
    void scrollTo(RecordDataType& record, std::uint32_t first);
    std::uint32_t lastStart(const RecordDataType& record) const;

private:
    void setSpan(RecordDataType& record, std::uint32_t span);
    void startAt(RecordDataType& record, double first);

    std::uint32_t span_ = 256;
    double grabbed_ = 0; // the sample under the pointer when the drag began
};
