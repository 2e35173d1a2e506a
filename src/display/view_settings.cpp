/*
 * Reads the views' colours, pen width, power curve, options and the report footer's project data
 * from a SettingsFile into the structures the views and reports use. displaySettingsOf starts from
 * the start fonts and then lays the file's view settings over them.
 */
#include "display/view_settings.h"

#include <iterator>
#include <utility>

DisplayControlType displaySettingsOf(const SettingsFile& file) {
    DisplayControlType display{};
    setStartFonts(display);
    readViewSettings(file, display);
    return display;
}

ViewOptions readViewOptions(const SettingsFile& file) {
    // Each option is on only when its setting holds exactly 1; any other value leaves it off.
    return {file.read(Setting::LabelledAxes) == 1, file.read(Setting::HarmonicLogScale) == 1};
}

void readViewSettings(const SettingsFile& file, DisplayControlType& display) {
    const auto colors = viewColors(display);
    // viewColors gives pointers to the colour fields of display, paired by index with
    // Setting::Colors.
    for (std::size_t k = 0; k < std::size(Setting::Colors); ++k)
        *colors[k] = std::uint32_t(file.read(Setting::Colors[k]));
    // The file stores the pen width as a zero-based index, so index 0 means a pen of width 1.
    display.PenWidth = file.read(Setting::PenWidthIndex) + 1;
    display.PowerDisplay_Display = file.read(Setting::PowerCurve) == 1;
}

ReportFooter readReportFooter(const SettingsFile& file, std::string testDate) {
    return {file.read(Setting::Project), file.read(Setting::Organization),
            file.read(Setting::Operator), std::move(testDate)};
}
