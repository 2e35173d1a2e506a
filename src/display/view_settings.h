#pragma once

#include <string>

#include "base/settings.h"
#include "display/display_control.h"
#include "display/report_page.h"
#include "display/view_options.h"

// The views' colours, pen width and power curve as the settings file holds them.
void readViewSettings(const SettingsFile& file, DisplayControlType& display);

// The display settings a new window would start with: the start fonts and the views'
// settings of the settings file.
DisplayControlType displaySettingsOf(const SettingsFile& file);

// The views' options as the settings file holds them.
ViewOptions readViewOptions(const SettingsFile& file);

// The report footer's project data as the settings file holds them, with the date given
// (the date is never stored).
ReportFooter readReportFooter(const SettingsFile& file, std::string testDate);
