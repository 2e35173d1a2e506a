#pragma once

#include <ostream>
#include <string>
#include <vector>

// `voltrane --plot INPUT VIEW OUTPUT [--size WxH]`: one view of a file drawn as the window
// draws it, into a picture whose format the output's extension names (.png, .svg, .pdf):
// `waveform`, `harmonics`, `harmonic-table` or `parameters` of a measurement file (.vtm),
// `record` of a record file (.vtr: the whole recording), `trend` of a measurement log (.csv:
// its whole time). The size is the picture's in pixels (a PNG has exactly as many; an SVG or
// PDF is that size at 96 per inch), 1280 x 720 unless given. `arguments` are those after
// --plot. Needs an application object for its fonts (the offscreen platform does); no window
// is shown. Returns the exit status: 0 when written; 1 when a file fails, with one line on
// `errors` naming it and why; 2 for arguments that are not such a command, with a line
// saying what is wrong.
int plotCommand(const std::vector<std::string>& arguments, const std::string& settingsFile,
                std::ostream& errors);
