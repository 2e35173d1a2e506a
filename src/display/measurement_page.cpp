#include "display/measurement_page.h"

#include "base/number_text.h"
#include "display/canvas.h"
#include "display/harmonic_view.h"
#include "display/sampling_wave_view.h"
#include "display/view_drawing.h"

namespace {

int rounded(double value) {
    return int(Round(value));
}

} // namespace

void drawMeasurementPage(Canvas& waveCanvas, Canvas& parameterCanvas, Canvas& harmonicCanvas,
                         BoxSize upper, BoxSize lower, const DisplayControlType& display,
                         const SamplingDataType& measurement, const RangeLabels& ranges) {
    FillBox(waveCanvas, display.BackgroundColor, 0, 0, upper.width, upper.height);
    FillBox(parameterCanvas, display.BackgroundColor, 0, 0, upper.width, upper.height);
    FillBox(harmonicCanvas, display.BackgroundColor, 0, 0, rounded(lower.width),
            rounded(lower.height));
    const ViewRect upperPlot{rounded(upper.width * 0.01), rounded(upper.height * 0.07),
                             rounded(upper.width * 0.99), rounded(upper.height * 0.94)};
    DisplaySamplingWave(waveCanvas, upperPlot, display, measurement);
    DisplayParameters(parameterCanvas, upperPlot, display, measurement, ranges);
    // The spectrum keeps the upper box's left and top edges.
    const ViewRect lowerPlot{upperPlot.left, upperPlot.top, rounded(lower.width * 0.99),
                             lower.height};
    DisplayHarmonicWave(harmonicCanvas, lowerPlot, display, measurement);
}
