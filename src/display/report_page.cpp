/*
 * Draws the three printed reports onto a page canvas. Each one sets the pen and font state, draws
 * the title, the grey rule under it and the footer through the shared helpers, then hands the
 * on-screen view function a copy of the screen's DisplayControlType with print colours and fonts,
 * in rectangles placed as fractions of the page height. Working on a copy keeps font, colour and
 * harmonic-page changes out of the caller's settings. recordSpanText and trendSpanText build the
 * summary lines that the record and trend reports print under the title.
 */
#include "display/report_page.h"

#include <array>
#include <cstdio>
#include <optional>

#include "base/date_time.h"
#include "base/number_text.h"
#include "display/harmonic_view.h"
#include "display/record_navigation.h"
#include "display/sampling_wave_view.h"
#include "record/record_file.h"

namespace {

constexpr std::uint32_t White = 0xFFFFFF;
constexpr std::uint32_t Black = 0x000000;
constexpr std::uint32_t Grey = 0x808080;
constexpr std::uint32_t Red = 0x0000FF;
constexpr std::uint32_t Teal = 0x808000;

using FontSizes = std::array<int, 6>;
// Sizes for Font1 to Font6 in order: the wave view uses the first set, and the harmonic pages
// alternate between the other two (even pages TableFonts, odd pages NarrowTableFonts).
constexpr FontSizes WaveFonts{6, 8, 9, 10, 12, 14};
constexpr FontSizes TableFonts{6, 7, 8, 9, 10, 8};
constexpr FontSizes NarrowTableFonts{6, 6, 7, 9, 10, 8};

void setFonts(DisplayControlType& control, const FontSizes& sizes) {
    control.Font1 = sizes[0];
    control.Font2 = sizes[1];
    control.Font3 = sizes[2];
    control.Font4 = sizes[3];
    control.Font5 = sizes[4];
    control.Font6 = sizes[5];
}

// Uses whatever pen colour, width and style is current and leaves the pen at (rect.right, y).
void lineAcross(Canvas& canvas, const ViewRect& rect, int y) {
    canvas.MoveTo(rect.left, y);
    canvas.LineTo(rect.right, y);
}

// The title at the top left of the margin, in the report face.
void drawTitle(Canvas& canvas, const ReportPage& page, std::string_view title) {
    // Font size depends only on the orientation; the font colour is whatever the caller set
    // before.
    canvas.SetFontSize(page.portrait() ? 16 : 12);
    canvas.SetFontName(ReportFontName);
    canvas.TextOut(page.rect().left, page.rect().top, title);
}

// The grey rule under the title.
void drawTitleRule(Canvas& canvas, const ReportPage& page) {
    const ViewRect rect = page.rect();
    // Pen width is 0.1 % of the margin height, truncated, so a margin under 1000 pixels high gets
    // width 0.
    canvas.SetPenWidth(int(Trunc(rect.height() * 0.001)));
    canvas.SetPenColor(Grey);
    lineAcross(canvas, rect, rect.top + int(Trunc(rect.height() * 0.027)));
}

// A black rule at 0.91 of the page height and the project data in two rows under it.
void drawFooter(Canvas& canvas, const ReportPage& page, const ReportFooter& footer,
                double secondRow) {
    // Vertical positions are fractions of the whole page height PH, not of the margin. Columns
    // start at the margin's left and at one and two thirds of PW. For example, PH 3300 and PW 2550
    // put the rule at 3003, the first row at 3036 and the columns at 850 and 1700.
    const ViewRect rect = page.rect();
    // Pen width is not set here, so the rule keeps the width left by the drawing before it.
    canvas.SetPenColor(Black);
    canvas.SetPenStyle(Canvas::PenStyle::Solid);
    lineAcross(canvas, rect, int(Round(page.PH * 0.91)));
    canvas.SetFontColor(Black);
    const int first = int(Round(page.PH * 0.92));
    const int second = int(Round(page.PH * secondRow));
    const int third = page.PW / 3;
    canvas.TextOut(rect.left, first, "Project Name: " + footer.project);
    canvas.TextOut(third, first, "Test Organization: " + footer.organization);
    canvas.TextOut(rect.left, second, "Operator: " + footer.operatorName);
    canvas.TextOut(third, second, "Test Date: " + footer.testDate);
    canvas.TextOut(2 * third, second, "Measuring instruments: KTR3310");
}

// Only the background, scale, current and power colours change; the voltage keeps its screen
// colour.
void usePrintColors(DisplayControlType& control) {
    control.BackgroundColor = White;
    control.ScaleColor = Black;
    control.CurrentColor = Red;
    control.PowerColor = Teal;
}

} // namespace

void printMeasurementReport(Canvas& canvas, const ReportPage& page,
                            const DisplayControlType& screen, const SamplingDataType& measurement,
                            const RangeLabels& ranges, const ReportFooter& footer) {
    const ViewRect rect = page.rect();
    canvas.SetPenWidth(1);
    canvas.SetFontColor(Black);
    drawTitle(canvas, page, MeasurementReportTitle);
    drawTitleRule(canvas, page);

    DisplayControlType print = screen;
    usePrintColors(print);
    setFonts(print, WaveFonts);
    // Both views share the band from 5 % of PH below the margin top to 0.22·PH, split at the page
    // middle with a gap of PW/85 on each side. For example, PW 2550 gives right and left edges of
    // 1245 and 1305.
    const int viewsTop = rect.top + int(Round(page.PH * 0.05));
    const int viewsBottom = int(Round(page.PH * 0.22));
    DisplaySamplingWave(canvas, {rect.left, viewsTop, page.PW / 2 - page.PW / 85, viewsBottom},
                        print, measurement);
    setFonts(print, TableFonts);
    DisplayParameters(canvas, {page.PW / 2 + page.PW / 85, viewsTop, rect.right, viewsBottom},
                      print, measurement, ranges);

    // Four harmonic bands start at 0.24, 0.41, 0.58 and 0.75 of PH. Each gets a separator at its
    // top and its view from y+0.02 to y+0.16.
    double y = 0.24;
    for (int k = 0; k < 4; ++k, y += 0.17) {
        setFonts(print, k % 2 == 0 ? TableFonts : NarrowTableFonts);
        canvas.SetPenStyle(Canvas::PenStyle::Solid);
        // The first separator keeps whatever pen colour the views above left; the later ones use
        // the print scale colour.
        if (k >= 1)
            canvas.SetPenColor(print.ScaleColor);
        lineAcross(canvas, rect, int(Round(page.PH * y)));
        // Display_THD_Index picks the harmonic page, 0 to 3, that this pass draws.
        print.Display_THD_Index = k;
        DisplayHarmonicWave(canvas,
                            {rect.left, int(Round(page.PH * (y + 0.02))), rect.right,
                             int(Round(page.PH * (y + 0.16)))},
                            print, measurement);
    }
    drawFooter(canvas, page, footer, 0.932);
}

void printRecordReport(Canvas& canvas, const ReportPage& page, const DisplayControlType& screen,
                       RecordDataType& record, const RecordTraces& traces, RecordSpan span,
                       const ReportFooter& footer) {
    const ViewRect rect = page.rect();
    // Only the background and the scale change here, so the traces keep their screen colours,
    // unlike the other two reports.
    DisplayControlType print = screen;
    print.BackgroundColor = White;
    print.ScaleColor = Black;
    canvas.SetPenWidth(1);
    canvas.SetFontColor(Black);
    canvas.SetBrushColor(White);
    drawTitle(canvas, page, RecordReportTitle);

    canvas.SetFontSize(page.portrait() ? 8 : 12);
    // This offset is 4 % of the margin height measured from the page top, not from the margin top.
    // The page label ends 14 font heights before the margin's right edge, and the summary line
    // sits two font heights below it.
    const int second = int(Trunc(rect.height() * 0.04));
    canvas.TextOut(rect.right - 14 * canvas.FontPixelHeight(), second, "(Record)       Page 1/1");
    canvas.TextOut(rect.left, second + 2 * canvas.FontPixelHeight(), recordSpanText(record, span));
    drawTitleRule(canvas, page);
    drawFooter(canvas, page, footer, 0.94);

    setFonts(print, TableFonts);
    // x = 0 and en = 0 draw no cursor. The plot runs from 9 % of PH below the margin top to
    // 0.86·PH.
    DisplayRecordWave(
        canvas,
        {rect.left, rect.top + int(Round(page.PH * 0.09)), rect.right, int(Round(page.PH * 0.86))},
        print, record, traces, span, 0, 0);
}

std::string recordSpanText(const RecordDataType& record, RecordSpan span) {
    // The seconds figures multiply sample counts by Sampling_Rate, so it is used as seconds per
    // sample, while the SPS figure goes through samplesPerSecond. For example, at 1/3200 s with
    // Point_Start 640 and a span of 256 samples, the shown part is 0.200 - 0.280 s.
    const auto rate = static_cast<double>(record.Sampling_Rate);
    const std::uint32_t recorded = recordedSamples(record);
    const auto seconds = [](double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", value);
        return std::string(text);
    };
    std::string line =
        "Sampling rate: " + std::to_string(samplesPerSecond(record.Sampling_Rate)) + " SPS";
    if (const std::optional<CivilDateTime> start = civilFromDateTime(record.RecordDateTime)) {
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", start->year, start->month,
                      start->day, start->hour, start->minute, start->second);
        line += std::string("   Start: ") + text;
    }
    line +=
        "   Length: " + seconds(recorded * rate) + " s (" + std::to_string(recorded) + " samples)";
    const double first = double(record.Point_Start) * rate;
    line +=
        "   Shown: " + seconds(first) + " - " + seconds(first + double(span.samples) * rate) + " s";
    return line;
}

std::string trendSpanText(const TrendTimes& times) {
    const auto at = [](std::int64_t time) {
        return trendDateLabel(time) + " " + trendClockLabel(time, 1000);
    };
    // times.length() is in milliseconds, both parts truncated. From an hour on it shows hours and
    // leftover minutes, so 5'400'000 ms gives "1 h 30 min"; below an hour it shows whole seconds,
    // so 2'700'000 ms gives "2700 s".
    const std::int64_t minutes = times.length() / 60'000;
    std::string length =
        minutes >= 60 ? std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min"
                      : std::to_string(times.length() / 1000) + " s";
    return at(times.from) + " - " + at(times.to) + " (" + length + ")";
}

void printTrendReport(Canvas& canvas, const ReportPage& page, const DisplayControlType& screen,
                      const TrendScene& scene, const ReportFooter& footer) {
    const ViewRect rect = page.rect();
    DisplayControlType print = screen;
    usePrintColors(print);
    canvas.SetPenWidth(1);
    canvas.SetFontColor(Black);
    canvas.SetBrushColor(White);
    drawTitle(canvas, page, TrendReportTitle);
    canvas.SetFontSize(page.portrait() ? 8 : 12);
    const int second = int(Trunc(rect.height() * 0.04));
    canvas.TextOut(rect.right - 14 * canvas.FontPixelHeight(), second, "(Trend)        Page 1/1");
    canvas.TextOut(rect.left, second + 2 * canvas.FontPixelHeight(),
                   "Time span: " + trendSpanText(scene.times));
    drawTitleRule(canvas, page);
    drawFooter(canvas, page, footer, 0.94);

    setFonts(print, TableFonts);
    // The scene is const, so the cursor is cleared on a copy, which leaves the caller's scene with
    // its cursor.
    TrendScene printed = scene;
    printed.cursorX.reset();
    // The trend plot reaches 0.88·PH, lower than the record report's 0.86.
    DisplayTrend(
        canvas,
        {rect.left, rect.top + int(Round(page.PH * 0.09)), rect.right, int(Round(page.PH * 0.88))},
        print, printed);
}
