#pragma once

#include <string>
#include <string_view>

// The manual page voltrane(1) and the bash completion of the console's options, both made
// from the one table of options that --help prints (command/options.h).

// The page in man(7) markup: name, synopsis, one section per group of options, the notes.
std::string manualPage(std::string_view version);

// A bash completion script: the options after "voltrane", file names after the options that
// take a file, the words of --format.
std::string bashCompletion();
