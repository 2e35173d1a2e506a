#pragma once

#include <ostream>
#include <string>

// `voltrane --export-csv INPUT OUTPUT`: the CSV of a measurement file (".vtm") or a record
// file (".vtr"), told apart by the extension as a file on the command line is, written to
// OUTPUT exactly as the ribbon's export writes it. Needs no window. Returns the exit
// status: 0 when written; otherwise 1, with one line on `errors` naming the file and why.
int exportCsvCommand(const std::string& input, const std::string& output, std::ostream& errors);
