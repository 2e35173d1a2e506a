/*
 * Draws the three boxes of the measurement page, each on its own canvas: the whole box is filled
 * with the background colour first, then its view is drawn inside a plot rectangle worked out from
 * the box size. The waveform and parameter views both use upperPlot of the upper box. The harmonic
 * view takes that rectangle's left and top, so its plot lines up with the upper boxes, and takes
 * its right edge and bottom from the lower box.
 */
#include "display/measurement_page.h"

#include "base/number_text.h"
#include "display/canvas.h"
#include "display/harmonic_view.h"
#include "display/sampling_wave_view.h"
#include "display/view_drawing.h"

namespace {

// Every fraction of a box size below goes through Round before it becomes a pixel value.
int rounded(double value) {
    return int(Round(value));
}

} // namespace

// The four values are 0.01, 0.07, 0.99 and 0.94 of the box's width or height, so an 800 by 500 box
// gives 8, 35, 792 and 470.
ViewRect upperPlot(BoxSize upper) {
    return {rounded(upper.width * 0.01), rounded(upper.height * 0.07), rounded(upper.width * 0.99),
            rounded(upper.height * 0.94)};
}

void drawWaveBox(Canvas& canvas, BoxSize box, const DisplayControlType& display,
                 const SamplingDataType& measurement, const ViewOptions& options) {
    // The fill covers the whole box, not just the plot, so nothing already on the canvas shows
    // around the view.
    FillBox(canvas, display.BackgroundColor, 0, 0, box.width, box.height);
    DisplaySamplingWave(canvas, upperPlot(box), display, measurement, options);
}

void drawParameterBox(Canvas& canvas, BoxSize box, const DisplayControlType& display,
                      const SamplingDataType& measurement, const RangeLabels& ranges) {
    FillBox(canvas, display.BackgroundColor, 0, 0, box.width, box.height);
    DisplayParameters(canvas, upperPlot(box), display, measurement, ranges);
}

void drawHarmonicBox(Canvas& canvas, BoxSize box, const ViewRect& upper,
                     const DisplayControlType& display, const SamplingDataType& measurement,
                     const ViewOptions& options) {
    FillBox(canvas, display.BackgroundColor, 0, 0, box.width, box.height);
    // Only the right edge (99% of the lower box's width) and the bottom (its full height) depend
    // on the lower box.
    DisplayHarmonicWave(canvas, {upper.left, upper.top, rounded(box.width * 0.99), box.height},
                        display, measurement, options);
}

void drawMeasurementPage(Canvas& waveCanvas, Canvas& parameterCanvas, Canvas& harmonicCanvas,
                         BoxSize upper, BoxSize lower, const DisplayControlType& display,
                         const SamplingDataType& measurement, const RangeLabels& ranges,
                         const ViewOptions& options) {
    drawWaveBox(waveCanvas, upper, display, measurement, options);
    drawParameterBox(parameterCanvas, upper, display, measurement, ranges);
    // The spectrum gets the upper box's plot, not one made from `lower`, for its left and top
    // edges.
    drawHarmonicBox(harmonicCanvas, lower, upperPlot(upper), display, measurement, options);
}
