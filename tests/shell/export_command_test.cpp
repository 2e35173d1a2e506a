// `voltrane --export-csv` as a script runs it: no display, a German locale.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/wait.h>

#include "base/case_names.h"
#include "base/temporary_folder.h"
#include "files/known_measurement.h"
#include "files/measurement_file.h"
#include "record/five_samples.h"
#include "record/record_file.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes. A file that cannot be opened gives an empty string.
std::string contentOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Wraps the path in single quotes so that spaces in it survive the shell.
std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

class ExportCommandTest : public testing::Test {
protected:
    // Runs the command with DISPLAY unset under the German locale; its exit status, with
    // its standard error in `errors`.
    int run(const std::string& arguments, std::string& errors) const {
        // env -u removes both display variables, so no window system can be reached. LOCPATH
        // points at the tests' own locale files, and standard error is sent to a file in the test
        // folder.
        const std::string command =
            "env -u DISPLAY -u WAYLAND_DISPLAY LOCPATH=" + quoted(VOLTRANE_TEST_LOCALES) +
            " LC_ALL=de_DE.UTF-8 " + quoted(VOLTRANE_PROGRAM) + " " + arguments + " 2>" +
            quoted(folder / "errors");
        const int status = std::system(command.c_str());
        errors = contentOf(folder / "errors");
        // std::system returns a wait status, and only a normal exit yields an exit code. A run
        // ended by a signal is reported as -1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    TemporaryFolder folder;
};

// printf writes 1.5 as "1,5" only when the German decimal comma is in effect, so this proves the
// locale used by run is installed.
TEST_F(ExportCommandTest, TheLocaleIsGerman) {
    const std::string command = "LOCPATH=" + quoted(VOLTRANE_TEST_LOCALES) +
                                " LC_ALL=de_DE.UTF-8 /usr/bin/printf %.1f 1.5 >" +
                                quoted(folder / "number");
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(contentOf(folder / "number"), "1,5") << "else the other tests prove nothing";
}

TEST_F(ExportCommandTest, AMeasurementFileGivesTheRibbonsCsv) {
    writeMeasurementFile((folder / "m.vtm").string(), knownMeasurement());
    std::string errors;
    EXPECT_EQ(
        run("--export-csv " + quoted(folder / "m.vtm") + " " + quoted(folder / "m.csv"), errors), 0)
        << errors;
    EXPECT_EQ(errors, "");
    // The CSV must match the known measurement exactly, byte for byte.
    EXPECT_EQ(contentOf(folder / "m.csv"), KnownMeasurementCsv);
}

TEST_F(ExportCommandTest, ARecordFileGivesTheRibbonsCsv) {
    auto image = std::make_unique<RecordFileType>();
    image->RecordData = *fiveSamples();
    writeRecordFile((folder / "r.VTR").string(), *image);
    std::string errors;
    EXPECT_EQ(run("--export-csv " + quoted(folder / "r.VTR") + " " + quoted(folder / "r"), errors),
              0)
        << errors;
    // The output path has no extension, and the file is read back under that exact name.
    EXPECT_EQ(contentOf(folder / "r"), FiveSamplesCsv) << "the output is named as given";
}

// One failing run: the input and output names under the test folder, the text the error must name,
// and a reason phrase it must contain.
struct FailureCase {
    std::string what;
    std::string input;  // in the test's folder
    std::string output; // in the test's folder
    std::string named;  // the file the message names
    std::string reason;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.what;
}

class ExportCommandFailure : public ExportCommandTest,
                             public testing::WithParamInterface<FailureCase> {};

// Every failure exits with 1 and one line that names the file and the reason; no output
// file is left.
TEST_P(ExportCommandFailure, ExitsWithOneLineNamingTheFile) {
    const FailureCase& c = GetParam();
    writeMeasurementFile((folder / "good.vtm").string(), knownMeasurement());
    // Both files are filled with the byte 1 to these lengths, and the program must reject each one
    // as too short.
    std::ofstream(folder / "short.vtm", std::ios::binary) << std::string(2563, '\1');
    std::ofstream(folder / "short.vtr", std::ios::binary) << std::string(9'216'063, '\1');
    // A text file with content of neither format.
    std::ofstream(folder / "notes.txt") << "text";
    std::string errors;
    EXPECT_EQ(
        run("--export-csv " + quoted(folder / c.input) + " " + quoted(folder / c.output), errors),
        1);
    EXPECT_THAT(errors, testing::StartsWith("voltrane: "));
    EXPECT_THAT(errors, testing::HasSubstr(c.named));
    EXPECT_THAT(errors, testing::HasSubstr(c.reason));
    // Exactly one newline means the error is a single line.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    // The output file must not exist after any failure.
    EXPECT_FALSE(fs::exists(folder / c.output));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportCommandFailure,
    testing::Values(
        FailureCase{"missing input", "gone.vtm", "out.csv", "gone.vtm", "No such file"},
        FailureCase{"short measurement", "short.vtm", "out.csv", "short.vtm", "too short"},
        FailureCase{"short record", "short.vtr", "out.csv", "short.vtr", "too short"},
        FailureCase{"neither kind", "notes.txt", "out.csv", "notes.txt", "not a measurement"},
        FailureCase{"output folder missing", "good.vtm", "missing/out.csv", "missing/out.csv",
                    "No such file"}),
    byWhat);

TEST_F(ExportCommandTest, AWrongCommandLineSaysHowItGoes) {
    std::string errors;
    // With only one argument, the exit status is 2 rather than the 1 used for file failures.
    EXPECT_EQ(run("--export-csv only-one.vtm", errors), 2);
    EXPECT_THAT(errors, testing::HasSubstr("voltrane --export-csv INPUT OUTPUT"));
}

} // namespace
