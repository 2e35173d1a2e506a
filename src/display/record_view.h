#pragma once

#include <cstddef>
#include <cstdint>

#include "display/canvas.h"
#include "display/display_control.h"
#include "display/view_geometry.h"
#include "display/view_options.h"
#include "record/record_types.h"

// The record view's trace switches, 1 = on, 0 = off; the member initialisers are the start
// state (voltage and current on, power off, the " ALL " entry unchecked).
// Record_WAVE_ALL_Index is 1 exactly when the three others are 1.
struct RecordTraces {
    std::int32_t Record_WAVE_U1_Index = 1;
    std::int32_t Record_WAVE_I1_Index = 1;
    std::int32_t Record_WAVE_U1xI1_Index = 0;
    std::int32_t Record_WAVE_ALL_Index = 0;
};

// The narrowest window it draws: two samples span the width from edge to edge.
inline constexpr int RecordDisplayMinimum = 2;

// Samples across the record view's width.
struct RecordSpan {
    std::uint32_t samples;
};

// The record view: `span` samples from RecordData.Point_Start on, as power bars
// (Record_WAVE_U1xI1_Index), the current and the voltage trace, each scaled to its own
// largest magnitude in the window, over a grid of 10 x 8 dotted divisions with the time in
// seconds under every vertical line; the title " Norvane " and the four-entry legend above the
// plot; with en = 1 a dotted cursor at canvas x `x` and, for each trace shown, its label and
// the value of the sample under the cursor in volts, amperes and watts. Pen width is 1
// afterwards.
//
// While the samples are no more than the plot's pixels, each is a point of its trace's line;
// more samples are drawn a pixel column at a time, from the least to the greatest value of the
// samples in the column (power: from the centre line to both), so a whole recording draws as
// fast as a window of it; those bands lie under the grid, the current's over the voltage's.
//
// A Point_Start past Total_Record_quantity is set to Total_Record_quantity in RecordData
// first; nothing else of the record changes. The rest of what a foreign file may hold is
// kept inside the arrays this way:
// - A span below 2 is drawn as 2 samples; positions, time labels and the cursor follow the
//   number drawn.
// - Only recorded samples are drawn (below Total_Record_quantity and RecordCapacity): the
//   traces stop at the last one, while the positions and time labels stay those of the whole
//   window; a window starting at or past the last one draws no traces at all.
// - A cursor on no recorded sample (index below 0, at or past Total_Record_quantity or past
//   the arrays, or a plot of no width) keeps its line and row labels but shows no values.
// - A Sampling_Rate of 0 gives time labels of 0.
// With labelled axes the time labels carry their unit and each grid line its volts (left)
// and amperes (right).
void DisplayRecordWave(Canvas& CanvasPIC, const ViewRect& myRect,
                       const DisplayControlType& D_Control, RecordDataType& RecordData,
                       const RecordTraces& traces, RecordSpan span, int x, int en,
                       const ViewOptions& options = {});

// The same with RecordData.Display_Number samples across the width; `y` is not used.
void DisplayRecordWave(Canvas& CanvasPIC, const ViewRect& myRect,
                       const DisplayControlType& D_Control, RecordDataType& RecordData,
                       const RecordTraces& traces, int x, int y, int en);

// The record view's plot in a box of `box`'s size, as the record page lays it out.
ViewRect recordPlot(BoxSize box);

// The record view filling a box: the background, then the view in its plot.
void drawRecordBox(Canvas& canvas, BoxSize box, const DisplayControlType& D_Control,
                   RecordDataType& RecordData, const RecordTraces& traces, RecordSpan span, int x,
                   int en, const ViewOptions& options = {});

// The mouse button pressed on the view; only the left one works the legend.
enum class RecordMouseButton { Left, Right, Middle };

// A press at (X, Y) on a paint box of paintBoxWidth x paintBoxHeight pixels: a left press
// right of the 55-pixel margin, inside the legend band (the top 4 % of the height, from
// 8/12 of 97 % of the width on), toggles the entry under it (the " ALL " entry sets all three
// traces to its new state), then checks " ALL " exactly when all three traces are on.
// Gives true when the view is to be redrawn: for every left press right of the margin, on
// the legend or not. Does not start a drag.
bool legendClick(RecordTraces& traces, RecordMouseButton Button, int X, int Y, int paintBoxWidth,
                 int paintBoxHeight);
