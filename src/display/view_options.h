#pragma once

// The views' options beyond their designed look, each off unless the user turns it on.
struct ViewOptions {
    // The waveform and record views: the amplitude axis labelled with values and units at
    // each grid line (the voltage's on the left, the current's on the right), the time
    // axis's labels with their unit.
    bool labelledAxes = false;
    // The harmonic chart: bars on a logarithmic scale of four decades below the largest
    // order, so that small orders show.
    bool logarithmicHarmonics = false;
};
