#pragma once

#include <array>

#include "base/sampling_data.h"
#include "display/display_control.h"
#include "display/view_geometry.h"
#include "display/view_options.h"

class Canvas;

// Harmonic orders worked out from one measurement; order 0 is the DC component.
inline constexpr int HarmonicOrdersComputed = 128;

// RMS magnitude per harmonic order, in volts or amperes.
using HarmonicMagnitudes = std::array<float, HarmonicOrdersComputed>;

struct HarmonicSpectra {
    HarmonicMagnitudes U_Z_Data{};
    HarmonicMagnitudes I_Z_Data{};
};

// The magnitudes of the measurement's voltage and current samples. The first N samples are
// taken as one period of the fundamental, so order k is FFT bin k; N is raised to 128 and
// limited to the 512 samples a measurement holds.
HarmonicSpectra ComputeHarmonics(const SamplingDataType& Data);

// The harmonic view: a row of four page selectors above the plot, the shown one ticked, and
// the page D_Control.Display_THD_Index: 0 voltage chart, 1 voltage table, 2 current chart,
// 3 current table. Any other index draws the selectors alone. The charts' scale is linear
// unless the options ask for the logarithmic one.
void DisplayHarmonicWave(Canvas& CanvasPIC, const ViewRect& myRect, DisplayControlType D_Control,
                         SamplingDataType Data, const ViewOptions& options = {});
