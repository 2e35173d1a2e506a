#pragma once

#include <string>
#include <string_view>

#include "base/sampling_data.h"
#include "display/canvas.h"
#include "display/display_control.h"
#include "display/parameter_view.h"
#include "display/record_view.h"
#include "display/trend_view.h"
#include "display/view_geometry.h"
#include "record/record_types.h"

inline constexpr std::string_view MeasurementReportTitle = "Power Analysis Report";
inline constexpr std::string_view RecordReportTitle = "Power Record Report";
inline constexpr std::string_view TrendReportTitle = "Power Trend Report";
// The face of the reports' texts.
inline constexpr std::string_view ReportFontName = "Verdana";

// A printed page in device pixels: PW x PH, and the margin rectangle inside it, 1/18 of the
// width and 1/26 of the height from each edge.
struct ReportPage {
    int PW = 0;
    int PH = 0;

    ViewRect rect() const { return {PW / 18, PH / 26, PW - PW / 18, PH - PH / 26}; }
    bool portrait() const { return PH > PW; }
};

// The project data of the software settings page that the footer prints.
struct ReportFooter {
    std::string project;
    std::string organization;
    std::string operatorName;
    std::string testDate;
};

// The power analysis report of a measurement: title, the sampling view and the parameter
// table side by side, the four pages of the harmonic view below each other, and the footer.
// The views draw with a copy of `screen` in the print colours, so the screen's settings
// (its harmonic page among them) stay as they are.
void printMeasurementReport(Canvas& canvas, const ReportPage& page,
                            const DisplayControlType& screen, const SamplingDataType& measurement,
                            const RangeLabels& ranges, const ReportFooter& footer);

// The power record report: title, page number, the recording's rate, start, length and the
// time shown (recordSpanText), footer, and the record view's window of `span` samples as the
// screen shows it, without a cursor, on white with a black scale.
void printRecordReport(Canvas& canvas, const ReportPage& page, const DisplayControlType& screen,
                       RecordDataType& record, const RecordTraces& traces, RecordSpan span,
                       const ReportFooter& footer);

// "Sampling rate: 3200 SPS   Start: 2026-12-14 02:55:45   Length: 5.120 s (16384 samples)
// Shown: 0.000 - 0.080 s": the seconds shown are those of the view's first and last time
// labels. A start time no date can show is left out.
std::string recordSpanText(const RecordDataType& record, RecordSpan span);

// The power trend report: title, page number, the time span shown, the trend view as the
// screen shows it, without a cursor, on white with a black scale, and the footer.
void printTrendReport(Canvas& canvas, const ReportPage& page, const DisplayControlType& screen,
                      const TrendScene& scene, const ReportFooter& footer);

// "2026-12-13 09:30:00 - 2026-12-13 17:30:00 (8 h 0 min)": the local times of a stretch and
// its length.
std::string trendSpanText(const TrendTimes& times);
