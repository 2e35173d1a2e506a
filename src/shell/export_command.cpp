/*
 * Runs the CSV export without a window: it checks that the output is not the input, picks the
 * reader from the input's extension in the same way as a file named on the command line, and
 * writes the CSV. A FileError turns into one error line and the exit status 1.
 */
#include "shell/export_command.h"

#include <memory>

#include "base/file_image.h"
#include "files/measurement_csv.h"
#include "files/measurement_file.h"
#include "record/record_csv.h"
#include "record/record_file.h"
#include "shell/command_line.h"

namespace {

void exportMeasurement(const std::string& input, const std::string& output) {
    SamplingDataType measurement{};
    readMeasurementFile(input, measurement);
    writeMeasurementCsv(output, measurement);
}

void exportRecord(const std::string& input, const std::string& output) {
    const auto image = std::make_unique<RecordFileType>();
    readRecordFile(input, *image);
    writeRecordCsv(output, image->RecordData);
}

} // namespace

int exportCsvCommand(const std::string& input, const std::string& output, std::ostream& errors) {
    try {
        // This check comes before the input is read or the output is written.
        refuseOverwritingInput(input, output);
        // With a single argument the path is the input itself, only losing quotes that surround
        // it.
        const StartFile file = startFileOf({input});
        switch (file.kind) {
        case StartFileKind::Measurement:
            exportMeasurement(file.path, output);
            return 0;
        case StartFileKind::Record:
            exportRecord(file.path, output);
            return 0;
        // Logs are recognised by startFileOf but cannot be exported, so they get the same refusal
        // as an unknown extension.
        case StartFileKind::Log:
        case StartFileKind::None:
            errors << "voltrane: cannot export \"" << input
                   << "\": not a measurement file (.vtm) or a record file (.vtr)\n";
            return 1;
        }
    } catch (const FileError& error) {
        errors << "voltrane: " << error.what() << '\n';
    }
    // Reached only after a FileError, whose message has already been written.
    return 1;
}
