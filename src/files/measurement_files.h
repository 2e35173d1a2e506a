#pragma once

#include <string>

#include "link/sampling_data.h"

class ConsoleWindow;

// The measurement page's file buttons: save and open a measurement file, and export the
// measurement as CSV. A running continuous measurement goes on meanwhile, so its next
// answer replaces a measurement opened from a file.
class MeasurementFiles {
public:
    MeasurementFiles(SamplingDataType& measurement, ConsoleWindow& window);

    void sSpeedButton21Click(); // save
    void sSpeedButton22Click(); // open
    void sSpeedButton19Click(); // export as CSV

    // Loads a measurement file and redraws the views from it, its test time in status
    // panel 2; throws FileError, leaving the measurement as it was, for a file that cannot
    // be read whole.
    void openMeasurementFile(const std::string& path);

private:
    SamplingDataType& measurement_;
    ConsoleWindow& window_;
};
