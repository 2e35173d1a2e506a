#pragma once

#include <ostream>
#include <string>

// `voltrane --report-pdf INPUT OUTPUT.pdf [--landscape]`: the power analysis report of a
// measurement file (".vtm") or the power record report of a record file (".vtr") as a PDF,
// printed by the ribbon's report code with the display settings and project data of the
// settings file and today's date. Needs an application object (the offscreen platform
// does); no window is shown. Returns the exit status: 0 when printed; otherwise 1, with one
// line on `errors` naming the file and why.
int reportPdfCommand(const std::string& input, const std::string& output, bool landscape,
                     const std::string& settingsFile, std::ostream& errors);
