#pragma once

#include <functional>
#include <stdexcept>
#include <string_view>

#include "display/report_page.h"

class QPrinter;

// A print job that could not be done; the text says why, ready to be shown.
class PrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Prints one page named `title`: `draw` gets a canvas in the printer's device pixels and
// the page's size. A printer that cannot begin, or an error while drawing, ends the job
// without printing it and throws PrintError (an error from `draw` is thrown on as it is).
// Printed to a PDF file, the file appears whole or not at all: an old file of that name
// stays until the new one is complete.
void printPage(QPrinter& printer, std::string_view title,
               const std::function<void(Canvas&, const ReportPage&)>& draw);

// The two reports on a printer, as the ribbon's buttons and the command line print them.
void printMeasurementReportOn(QPrinter& printer, const DisplayControlType& screen,
                              const SamplingDataType& measurement, const RangeLabels& ranges,
                              const ReportFooter& footer);
void printRecordReportOn(QPrinter& printer, const DisplayControlType& screen,
                         RecordDataType& record, const RecordTraces& traces, RecordSpan span,
                         const ReportFooter& footer);
void printTrendReportOn(QPrinter& printer, const DisplayControlType& screen,
                        const TrendScene& scene, const ReportFooter& footer);
