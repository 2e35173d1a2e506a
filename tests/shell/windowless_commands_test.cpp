// `voltrane --export-csv` and `voltrane --report-pdf` as a script runs them: no display, a
// German locale, the settings in a folder of the test's own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <sys/wait.h>

#include "base/case_names.h"
#include "base/temporary_folder.h"
#include "files/known_measurement.h"
#include "files/measurement_file.h"
#include "log/log_file.h"
#include "record/five_samples.h"
#include "record/record_file.h"

namespace {

namespace fs = std::filesystem;

// Single quotes make the shell run by std::system pass the path as one argument, even with spaces
// in it.
std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// Gives each test a temporary folder. It holds that test's inputs, outputs, the settings found
// through VOLTRANE_HOME and the captured standard error.
class WindowlessCommandTest : public testing::Test {
protected:
    // Runs the command with no display, under the German locale, with the settings in the
    // test's folder; its exit status, with its standard error in `errors`.
    int run(const std::string& arguments, std::string& errors) const {
        // env -u removes the three display variables, so the program finds no display.
        // VOLTRANE_HOME points it at the folder, and LOCPATH with LC_ALL selects the German locale
        // from the test locales. Standard error goes to the file errors, which each run
        // overwrites.
        const std::string command =
            "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM VOLTRANE_HOME=" +
            quoted(folder.path()) + " LOCPATH=" + quoted(VOLTRANE_TEST_LOCALES) +
            " LC_ALL=de_DE.UTF-8 " + quoted(VOLTRANE_PROGRAM) + " " + arguments + " 2>" +
            quoted(folder / "errors");
        const int status = std::system(command.c_str());
        errors = contentOf(folder / "errors");
        // std::system returns a wait status, so the exit code is unpacked only for a normal exit.
        // A program ended by a signal gives -1, which matches no expected code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    TemporaryFolder folder;
};

// Checks the locale setup itself: printf must format 1.5 with %.1f as 1,5 under de_DE.UTF-8.
TEST_F(WindowlessCommandTest, TheLocaleIsGerman) {
    const std::string command = "LOCPATH=" + quoted(VOLTRANE_TEST_LOCALES) +
                                " LC_ALL=de_DE.UTF-8 /usr/bin/printf %.1f 1.5 >" +
                                quoted(folder / "number");
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(contentOf(folder / "number"), "1,5") << "else the other tests prove nothing";
}

TEST_F(WindowlessCommandTest, AMeasurementFileGivesTheRibbonsCsv) {
    // The known measurement must become exactly KnownMeasurementCsv with nothing on standard
    // error. The errors text is streamed after the exit code, so a failure shows the program's
    // message.
    writeMeasurementFile((folder / "m.vtm").string(), knownMeasurement());
    std::string errors;
    EXPECT_EQ(
        run("--export-csv " + quoted(folder / "m.vtm") + " " + quoted(folder / "m.csv"), errors), 0)
        << errors;
    EXPECT_EQ(errors, "");
    EXPECT_EQ(contentOf(folder / "m.csv"), KnownMeasurementCsv);
}

TEST_F(WindowlessCommandTest, ARecordFileGivesTheRibbonsCsv) {
    auto image = std::make_unique<RecordFileType>();
    image->RecordData = *fiveSamples();
    // The upper-case .VTR extension must still be read as a record file, and the output named
    // plain r is written under that name, with no extension added.
    writeRecordFile((folder / "r.VTR").string(), *image);
    std::string errors;
    EXPECT_EQ(run("--export-csv " + quoted(folder / "r.VTR") + " " + quoted(folder / "r"), errors),
              0)
        << errors;
    EXPECT_EQ(contentOf(folder / "r"), FiveSamplesCsv) << "the output is named as given";
}

// One refused --export-csv run. what labels the case, and named and reason are both looked for in
// the single error line.
struct FailureCase {
    std::string what;
    std::string input;  // in the test's folder
    std::string output; // in the test's folder
    std::string named;  // the file the message names
    std::string reason;
};

// gtest prints a FailureCase parameter through this overload, so a failing instance shows its what
// text.
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.what;
}

class CsvCommandFailure : public WindowlessCommandTest,
                          public testing::WithParamInterface<FailureCase> {};

// Every failure exits with 1 and one line that names the file and the reason; no output
// file is left.
TEST_P(CsvCommandFailure, ExitsWithOneLineNamingTheFile) {
    const FailureCase& c = GetParam();
    // Every case lays out all the inputs, whichever one it uses. short.vtm has 2563 bytes and
    // random.vtm 2564. The cases expect "too short" for the first and "not a measurement file" for
    // the second, so the two sizes fall on either side of the length refused as too short.
    writeMeasurementFile((folder / "good.vtm").string(), knownMeasurement());
    std::ofstream(folder / "short.vtm", std::ios::binary) << std::string(2563, '\1');
    std::ofstream(folder / "short.vtr", std::ios::binary) << std::string(9'216'063, '\1');
    std::ofstream(folder / "notes.txt") << "text";
    // The fixed seed 7 makes the random bytes the same on every run.
    std::minstd_rand noise(7);
    std::string random(2564, '\0');
    for (char& byte : random)
        byte = char(noise());
    std::ofstream(folder / "random.vtm", std::ios::binary) << random;
    std::string errors;
    EXPECT_EQ(
        run("--export-csv " + quoted(folder / c.input) + " " + quoted(folder / c.output), errors),
        1);
    EXPECT_THAT(errors, testing::StartsWith("voltrane: "));
    EXPECT_THAT(errors, testing::HasSubstr(c.named));
    EXPECT_THAT(errors, testing::HasSubstr(c.reason));
    // Counting '\n' catches a second line that the substring checks above would let through.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_FALSE(fs::exists(folder / c.output));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvCommandFailure,
    testing::Values(
        FailureCase{"missing input", "gone.vtm", "out.csv", "gone.vtm", "No such file"},
        FailureCase{"short measurement", "short.vtm", "out.csv", "short.vtm", "too short"},
        FailureCase{"short record", "short.vtr", "out.csv", "short.vtr", "too short"},
        FailureCase{"neither kind", "notes.txt", "out.csv", "notes.txt", "not a measurement"},
        FailureCase{"random bytes", "random.vtm", "out.csv", "random.vtm",
                    "not a measurement file"},
        FailureCase{"output folder missing", "good.vtm", "missing/out.csv", "missing/out.csv",
                    "No such file"}),
    byWhat);

// One argument after --export-csv instead of two must give exit 2 and the usage line.
TEST_F(WindowlessCommandTest, AWrongCommandLineSaysHowItGoes) {
    std::string errors;
    EXPECT_EQ(run("--export-csv only-one.vtm", errors), 2);
    EXPECT_THAT(errors, testing::HasSubstr("voltrane --export-csv INPUT OUTPUT"));
    // An unknown option, without a display as with one, starts nothing.
    for (const char* arguments : {"--simualte", "--simulate -x", "m.vtm --landscape"}) {
        EXPECT_EQ(run(arguments, errors), 2) << arguments;
        EXPECT_THAT(errors, testing::HasSubstr("unknown option")) << arguments;
        EXPECT_THAT(errors, testing::HasSubstr("Usage: voltrane")) << arguments;
    }
}

// A PDF is a file like any other: a new one takes the user's umask, one written over an old
// file keeps the old file's mode.
TEST_F(WindowlessCommandTest, APdfTakesTheUmaskOrTheModeOfTheFileItReplaces) {
    writeMeasurementFile((folder / "m.vtm").string(), knownMeasurement());
    std::ofstream(folder / "old.pdf") << "old";
    // old.pdf gets 0604. With umask 027, a file created as 0666 comes out as 0640, the mode
    // expected for new.pdf. 0604 keeps others_read, which 027 would strip, so old.pdf can only end
    // with 0604 by keeping the old file's mode.
    const auto kept = fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read;
    fs::permissions(folder / "old.pdf", kept);
    // The umask is inherited by the shell and the program that std::system starts. It is restored
    // before the ASSERTs, so a failure cannot leave 027 set for later tests.
    const mode_t umaskBefore = ::umask(027);
    std::string errors;
    const int newStatus =
        run("--report-pdf " + quoted(folder / "m.vtm") + " " + quoted(folder / "new.pdf"), errors);
    const int oldStatus =
        run("--report-pdf " + quoted(folder / "m.vtm") + " " + quoted(folder / "old.pdf"), errors);
    ::umask(umaskBefore);
    ASSERT_EQ(newStatus, 0) << errors;
    ASSERT_EQ(oldStatus, 0) << errors;
    EXPECT_EQ(fs::status(folder / "new.pdf").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(fs::status(folder / "old.pdf").permissions(), kept);
    // The old text must have been replaced by a PDF, so the kept mode belongs to a rewritten file.
    EXPECT_THAT(contentOf(folder / "old.pdf"), testing::StartsWith("%PDF"));
}

// An output that is the input, however its path is spelt, is refused and the input kept.
TEST_F(WindowlessCommandTest, ACommandNeverWritesOverItsInput) {
    writeMeasurementFile((folder / "m.vtm").string(), knownMeasurement());
    const std::string before = contentOf(folder / "m.vtm");
    // sub must exist for sub/../m.vtm to resolve, and link.vtm is a symbolic link to m.vtm: three
    // spellings of one file.
    fs::create_directory(folder / "sub");
    fs::create_symlink(folder / "m.vtm", folder / "link.vtm");
    const std::string spellings[] = {quoted(folder / "m.vtm"), quoted(folder / "sub/../m.vtm"),
                                     quoted(folder / "link.vtm")};
    // Six runs, two commands by three spellings. Each must exit 1 with one line and leave m.vtm
    // byte for byte as before.
    for (const std::string command : {"--export-csv", "--report-pdf"})
        for (const std::string& output : spellings) {
            std::string errors;
            EXPECT_EQ(run(command + " " + quoted(folder / "m.vtm") + " " + output, errors), 1)
                << command << " " << output;
            EXPECT_THAT(errors, testing::HasSubstr("it is the input file"));
            EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
            EXPECT_EQ(contentOf(folder / "m.vtm"), before) << command << " " << output;
        }
}

// The report of a measurement file as a PDF: the title, the settings' project data and a
// date in the footer, on A4 upright; a record file's report across the page.
TEST_F(WindowlessCommandTest, TheReportsPrintToPdfWithTheSettingsProjectData) {
    // The Project and Operator values must come back as Project Name and Operator in the
    // measurement report and the log report.
    std::ofstream(folder / "SysSet.ini") << "[Print]\nProject=Bench 7\nOperator=A. Tester\n";
    writeMeasurementFile((folder / "m.vtm").string(), knownMeasurement());
    auto image = std::make_unique<RecordFileType>();
    image->RecordData = *fiveSamples();
    writeRecordFile((folder / "r.vtr").string(), *image);
    std::string errors;
    ASSERT_EQ(
        run("--report-pdf " + quoted(folder / "m.vtm") + " " + quoted(folder / "m.pdf"), errors), 0)
        << errors;
    EXPECT_EQ(errors, "");
    ASSERT_EQ(run("--report-pdf " + quoted(folder / "r.vtr") + " " + quoted(folder / "r.pdf") +
                      " --landscape",
                  errors),
              0)
        << errors;
    // Sends a command's standard output to tool.txt and returns its text. Each call overwrites
    // that file, and the exit status is not checked, so a missing tool shows up as failed
    // substring checks.
    const auto output = [&](const std::string& command) {
        const fs::path out = folder / "tool.txt";
        std::system((command + " >" + quoted(out)).c_str());
        return contentOf(out);
    };
    const auto text = [&](const fs::path& pdf) {
        // -layout keeps each printed line together for the substring checks; the final - sends the
        // text to standard output.
        return output("pdftotext -layout " + quoted(pdf) + " -");
    };
    const auto info = [&](const fs::path& pdf) { return output("pdfinfo " + quoted(pdf)); };
    const std::string measurement = text(folder / "m.pdf");
    EXPECT_THAT(measurement, testing::HasSubstr("Power Analysis Report"));
    EXPECT_THAT(measurement, testing::HasSubstr("Project Name: Bench 7"));
    EXPECT_THAT(measurement, testing::HasSubstr("Operator: A. Tester"));
    EXPECT_THAT(measurement, testing::ContainsRegex("Test Date: [0-9]"));
    EXPECT_THAT(measurement, testing::HasSubstr("229,87 V")) << "the locale's separator on paper";
    // pdfinfo gives the page in points: 595 x 842 is A4 upright, and 842 x 595 the same sheet
    // across.
    EXPECT_THAT(info(folder / "m.pdf"), testing::HasSubstr("595 x 842 pts (A4)"));
    EXPECT_THAT(text(folder / "r.pdf"), testing::HasSubstr("Power Record Report"));
    EXPECT_THAT(info(folder / "r.pdf"), testing::HasSubstr("842 x 595 pts (A4)"));

    // A log's report: its whole time, and the first traces with their legend.
    {
        // 120 rows one second apart, all from the known measurement: the first at start and the
        // last at start + 119 s. The span is therefore 119 s, and min, max and mean of U RMS are
        // one value.
        const LogClock::time_point start = LogClock::now();
        // The block ends before the report runs, so the LogFile object is destroyed after finish()
        // and before the program reads l.csv.
        LogFile log = LogFile::create((folder / "l.csv").string(),
                                      {"Voltrane", "KTR3310", "/dev/ttyUSB0", 1, {}, start});
        for (int row = 0; row < 120; ++row)
            log.add(
                logRowOf(knownMeasurement(), start + std::chrono::seconds(row), "600 V", "20 A"));
        log.finish();
    }
    ASSERT_EQ(run("--report-pdf " + quoted(folder / "l.csv") + " " + quoted(folder / "l.pdf") +
                      " --landscape",
                  errors),
              0)
        << errors;
    const std::string trend = text(folder / "l.pdf");
    EXPECT_THAT(trend, testing::HasSubstr("Power Trend Report"));
    EXPECT_THAT(trend, testing::ContainsRegex("Time span: 20[0-9-]+ [0-9:]+ - 20[0-9-]+ [0-9:]+ "
                                              "\\(119 s\\)"));
    EXPECT_THAT(trend, testing::HasSubstr("U RMS (V) min 229,88 max 229,88 mean 229,88"))
        << "the locale's separator on paper";
    EXPECT_THAT(trend, testing::HasSubstr("Project Name: Bench 7"));
}

TEST_F(WindowlessCommandTest, AReportThatCannotBePrintedExitsWithOneLine) {
    writeMeasurementFile((folder / "m.vtm").string(), knownMeasurement());
    std::ofstream(folder / "notes.csv") << "shopping list\nbread\n";
    // An input that does not exist, an output inside the absent folder no, and a CSV that is not a
    // log. Each must exit 1 with one line naming the file given in its pair.
    for (const auto& [arguments, named] :
         {std::pair{quoted(folder / "gone.vtr") + " " + quoted(folder / "x.pdf"), "gone.vtr"},
          std::pair{quoted(folder / "m.vtm") + " " + quoted(folder / "no" / "x.pdf"), "x.pdf"},
          std::pair{quoted(folder / "notes.csv") + " " + quoted(folder / "x.pdf"), "notes.csv"}}) {
        std::string errors;
        EXPECT_EQ(run("--report-pdf " + arguments, errors), 1) << arguments;
        EXPECT_THAT(errors, testing::StartsWith("voltrane: "));
        EXPECT_THAT(errors, testing::HasSubstr(named));
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
    // Checked once after the loop: none of the three runs, not even those whose folder exists,
    // left x.pdf behind.
    EXPECT_FALSE(fs::exists(folder / "x.pdf"));
}

} // namespace
