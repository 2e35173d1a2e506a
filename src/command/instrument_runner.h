#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "command/options.h"

// Where a command finds the console's files: the settings file (read, never written), the
// language files of its messages, and the program's folder (the simulator beside it).
struct CommandPlaces {
    std::string settingsFile;
    std::string languageFolder;
    std::filesystem::path programFolder;
};

// Runs a command that talks to the instrument on a console without a window: the same port
// search, polling cycle, watchdogs and log as the window's. Output goes to `out` as it comes;
// a failure is one line on `errors`. Gives the exit status: 0 when the job is done, 1 when
// the instrument, the link or a file fails. SIGINT and SIGTERM end the job cleanly.
int runInstrumentCommand(const InstrumentCommand& command, const CommandPlaces& places,
                         std::FILE* out, std::FILE* errors);
