#pragma once

#include <string>

#include "base/sampling_data.h"

class ConsoleWindow;
class PollingCycle;

// The measurement page's file buttons: save and open a measurement file, and export the
// measurement as CSV. Opening a file stops a running continuous measurement, which would
// replace it, and says so.
class MeasurementFiles {
public:
    MeasurementFiles(SamplingDataType& measurement, ConsoleWindow& window, PollingCycle& cycle);

    // The measurement page's file buttons: each asks for the file through the dialogs seam.
    void save();
    void open();
    void exportCsv();

    // Loads a measurement file and redraws the views from it, its test time in status
    // panel 2; throws FileError, leaving the measurement as it was, for a file that cannot
    // be read whole.
    void openMeasurementFile(const std::string& path);
    // The last measurement file opened; empty before one was.
    const std::string& openedFile() const { return openedFile_; }

private:
    SamplingDataType& measurement_;
    ConsoleWindow& window_;
    PollingCycle& cycle_;
    std::string openedFile_;
};
