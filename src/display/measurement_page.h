#pragma once

#include "base/sampling_data.h"
#include "display/display_control.h"
#include "display/parameter_view.h"
#include "display/view_geometry.h"
#include "display/view_options.h"

class Canvas;

// The plot rectangle of the measurement page's upper boxes (waveforms, parameter table).
ViewRect upperPlot(BoxSize upper);

// Each measurement view filling a box of its size: the background, then the view in its
// plot rectangle. The spectrum keeps the left and top edges of the upper boxes' plot.
void drawWaveBox(Canvas& canvas, BoxSize box, const DisplayControlType& display,
                 const SamplingDataType& measurement, const ViewOptions& options = {});
void drawParameterBox(Canvas& canvas, BoxSize box, const DisplayControlType& display,
                      const SamplingDataType& measurement, const RangeLabels& ranges);
void drawHarmonicBox(Canvas& canvas, BoxSize box, const ViewRect& upper,
                     const DisplayControlType& display, const SamplingDataType& measurement,
                     const ViewOptions& options = {});

// One refresh of the measurement page: the waveforms and the table in the upper paint box's
// size (`upper`), the spectrum in the lower one's (`lower`), each on its own back buffer.
void drawMeasurementPage(Canvas& waveCanvas, Canvas& parameterCanvas, Canvas& harmonicCanvas,
                         BoxSize upper, BoxSize lower, const DisplayControlType& display,
                         const SamplingDataType& measurement, const RangeLabels& ranges,
                         const ViewOptions& options = {});
