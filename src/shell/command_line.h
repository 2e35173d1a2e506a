#pragma once

#include <string>
#include <string_view>
#include <vector>

// The file named on the console's command line: a measurement (".vtm"), a recording (".vtr")
// or a measurement log (".csv"), recognised by the last four characters of the argument text in any
// case.
enum class StartFileKind { None, Measurement, Record, Log };

struct StartFile {
    StartFileKind kind = StartFileKind::None;
    std::string path; // the first argument
};

// `arguments` are those after the program path. The extension is taken from all of them
// joined by blanks and trimmed, without the double quotes around it.
StartFile startFileOf(const std::vector<std::string>& arguments);
