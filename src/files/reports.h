#pragma once

#include "base/sampling_data.h"
#include "display/display_control.h"
#include "display/parameter_view.h"
#include "display/record_view.h"
#include "display/report_page.h"
#include "record/record_types.h"

#include <string>
#include <vector>

class LinkSupervision;
class QPrinter;

// What the reports take from the window when they are printed: the screen's display
// settings, the range names of the parameter table, the record view's traces and the
// software settings page's project data.
class ReportHost {
public:
    virtual const DisplayControlType& displayControl() const = 0;
    virtual const RangeLabels& rangeLabels() const = 0;
    virtual RecordTraces recordTraces() const = 0;
    // The samples across the record view's width as it shows the record now.
    virtual RecordSpan recordSpan() const = 0;
    virtual ReportFooter reportFooter() const = 0;
    // The files the console opened, which a report never replaces.
    virtual std::vector<std::string> filesOpened() const = 0;

protected:
    ~ReportHost() = default;
};

// The print buttons of the measurement and the record page: the printer set-up dialog,
// then, with the link paused, the report on the printer chosen. A cancelled dialog sends
// nothing to the instrument; a failed job still resumes the link. A PDF chosen over a file
// the console opened is refused with a message, and the file is kept.
class Reports {
public:
    Reports(const SamplingDataType& measurement, RecordDataType& record,
            LinkSupervision& supervision, const ReportHost& host);

    void printMeasurementReport();                  // the power analysis report
    void printRecordReport();                       // the power record report
    void printTrendReport(const TrendScene& scene); // the power trend report

private:
    // The printer set up by the user, or none when the dialog was cancelled; throws
    // FileError for a PDF over a file the console opened.
    bool setUp(QPrinter& printer) const;

    const SamplingDataType& measurement_;
    RecordDataType& record_;
    LinkSupervision& supervision_;
    const ReportHost& host_;
};
