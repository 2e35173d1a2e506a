// `voltrane --plot` as a script runs it: no display, a German locale, the settings in a
// folder of the test's own; the pictures checked with the tools a user would open them with.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>

#include "base/temporary_folder.h"
#include "files/known_measurement.h"
#include "files/measurement_file.h"
#include "log/log_file.h"
#include "record/five_samples.h"
#include "record/record_file.h"

namespace {

namespace fs = std::filesystem;

// Single quotes make the shell treat a path containing spaces as one word.
std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

class PlotCommandTest : public testing::Test {
protected:
    PlotCommandTest() {
        // The fixture writes a measurement, a record, a one-minute log and other.csv, a CSV file
        // that is not a measurement log, which the NotALog case relies on.
        writeMeasurementFile((folder / "m.vtm").string(), knownMeasurement());
        auto image = std::make_unique<RecordFileType>();
        image->RecordData = *fiveSamples();
        writeRecordFile((folder / "r.vtr").string(), *image);
        const LogClock::time_point start = LogClock::now();
        LogFile log = LogFile::create((folder / "l.csv").string(),
                                      {"Voltrane", "KTR3310", "/dev/ttyUSB0", 1, {}, start});
        // 60 rows one second apart from start give the trend view a minute of data.
        for (int row = 0; row < 60; ++row)
            log.add(
                logRowOf(knownMeasurement(), start + std::chrono::seconds(row), "600 V", "20 A"));
        log.finish();
        std::ofstream(folder / "other.csv") << "a,b\n1,2\n";
    }

    // Runs voltrane --plot with these arguments; its exit status, its standard error in
    // `errors`.
    int plot(const std::string& arguments, std::string& errors) const {
        // cd makes relative names such as m.vtm resolve in the folder; unsetting the display
        // variables forces drawing without a display, VOLTRANE_HOME keeps settings in the folder,
        // and the German locale is why the parameters view is expected to draw "229,87".
        const std::string command =
            "cd " + quoted(folder.path()) +
            " && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM VOLTRANE_HOME=" +
            quoted(folder.path()) + " LOCPATH=" + quoted(VOLTRANE_TEST_LOCALES) +
            " LC_ALL=de_DE.UTF-8 " + quoted(VOLTRANE_PROGRAM) + " --plot " + arguments + " 2>" +
            quoted(folder / "errors");
        const int status = std::system(command.c_str());
        errors = contentOf(folder / "errors");
        // std::system returns a wait status; a program ended by a signal yields -1, which no case
        // expects.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // What a tool prints about a file.
    std::string toolSays(const std::string& command) const {
        const fs::path out = folder / "tool.txt";
        // Both output streams go to the file, so an empty result from xmllint --noout means the
        // SVG parsed without complaint.
        std::system((command + " >" + quoted(out) + " 2>&1").c_str());
        return contentOf(out);
    }

    TemporaryFolder folder;
};

struct ViewCase {
    const char* view;
    const char* input;
    const char* text; // a text the view draws
};

// PrintTo lets gtest show a case by its view name rather than as raw bytes.
void PrintTo(const ViewCase& c, std::ostream* os) {
    *os << c.view;
}

class PlotViewTest : public PlotCommandTest, public testing::WithParamInterface<ViewCase> {};

// Each view as PNG of exactly the size asked, as valid SVG holding the view's texts, and as
// a one-page PDF of that size at 96 pixels per inch.
TEST_P(PlotViewTest, DrawsTheViewInEachFormat) {
    const ViewCase& c = GetParam();
    std::string errors;
    // Arguments go in the order input, view, output, for example "m.vtm waveform p.png --size
    // 640x360".
    const std::string view = std::string(c.input) + " " + c.view + " ";
    ASSERT_EQ(plot(view + "p.png --size 640x360", errors), 0) << errors;
    EXPECT_EQ(errors, "");
    EXPECT_EQ(toolSays("identify -format %wx%h " + quoted(folder / "p.png")), "640x360");
    // identify's %k counts distinct colours; more than 2 means something was drawn over the
    // background.
    EXPECT_GT(std::stoi(toolSays("identify -format %k " + quoted(folder / "p.png"))), 2)
        << "more than a background";

    ASSERT_EQ(plot(view + "p.svg --size 960x540", errors), 0) << errors;
    EXPECT_EQ(toolSays("xmllint --noout " + quoted(folder / "p.svg")), "");
    const std::string svg = contentOf(folder / "p.svg");
    EXPECT_THAT(svg, testing::HasSubstr("viewBox=\"0 0 960 540\""));
    EXPECT_THAT(svg, testing::HasSubstr(c.text));

    // No --size is given here, so the default 1280 by 720 pixels becomes 960 by 540 points (1280 ×
    // 72 / 96 = 960); the upper-case extension must still be taken for PDF.
    ASSERT_EQ(plot(view + "p.PDF", errors), 0) << errors;
    const std::string info = toolSays("pdfinfo " + quoted(folder / "p.PDF"));
    EXPECT_THAT(info, testing::ContainsRegex("Pages: +1\n"));
    EXPECT_THAT(info, testing::HasSubstr("960 x 540 pts")) << "1280 x 720 pixels at 96 per inch";
    EXPECT_THAT(toolSays("pdftotext " + quoted(folder / "p.PDF") + " -"),
                testing::HasSubstr(c.text));
}

INSTANTIATE_TEST_SUITE_P(Views, PlotViewTest,
                         testing::Values(ViewCase{"waveform", "m.vtm", "Voltage"},
                                         ViewCase{"harmonics", "m.vtm", "100%"},
                                         ViewCase{"harmonic-table", "m.vtm", "RMS"},
                                         ViewCase{"parameters", "m.vtm", "229,87"},
                                         ViewCase{"record", "r.vtr", "Norvane"},
                                         ViewCase{"trend", "l.csv", "U RMS"}),
                         [](const auto& param) {
                             // gtest parameter names may hold only letters, digits and
                             // underscores, so "harmonic-table" becomes "harmonictable".
                             std::string name = param.param.view;
                             std::erase(name, '-');
                             return name;
                         });

struct FailureCase {
    const char* name;
    const char* arguments;
    int status;
    const char* says;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class PlotFailureTest : public PlotCommandTest, public testing::WithParamInterface<FailureCase> {};

// A command line that is not a plot exits 2, a file that fails 1; each with one line, and
// nothing written.
TEST_P(PlotFailureTest, ExitsWithOneLineAndWritesNothing) {
    const FailureCase& c = GetParam();
    std::string errors;
    EXPECT_EQ(plot(c.arguments, errors), c.status);
    EXPECT_THAT(errors, testing::StartsWith("voltrane: "));
    EXPECT_THAT(errors, testing::HasSubstr(c.says));
    // Exactly one newline in the standard error means a single line of message.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    // out.png is the output name in every case that gets as far as an output, so its absence shows
    // nothing was written.
    EXPECT_FALSE(fs::exists(folder / "out.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlotFailureTest,
    testing::Values(
        FailureCase{"TooFewArguments", "m.vtm waveform", 2, "takes an input file, a view"},
        FailureCase{"UnknownView", "m.vtm spectrum out.png", 2, "\"spectrum\" is not a view"},
        FailureCase{"ViewOfAnotherFile", "r.vtr waveform out.png", 2, "is not one of"},
        FailureCase{"NoPictureFormat", "m.vtm waveform out.jpg", 2, "names no picture format"},
        FailureCase{"SizeWithoutHeight", "m.vtm waveform out.png --size 640", 2,
                    "\"640\" is not a size"},
        FailureCase{"SizeOfNothing", "m.vtm waveform out.png --size 0x10", 2, "is not a size"},
        FailureCase{"HugeSize", "m.vtm waveform out.png --size 99999x10", 2, "is not a size"},
        FailureCase{"MissingInput", "gone.vtm waveform out.png", 1, "gone.vtm"},
        FailureCase{"NotALog", "other.csv trend out.png", 1,
                    "\"other.csv\" is not a measurement log"},
        FailureCase{"UnwritableOutput", "m.vtm waveform no/such/folder/out.png", 1,
                    "no/such/folder/out.png"}),
    [](const auto& param) { return std::string(param.param.name); });

// A picture named through a link to the input is refused, and the input stays.
TEST_F(PlotCommandTest, NeverWritesOverItsInput) {
    const std::string before = contentOf(folder / "m.vtm");
    // m.png is a link to m.vtm, so writing the picture would replace the input; the program must
    // exit 1 naming m.png and leave m.vtm byte for byte as before.
    fs::create_symlink(folder / "m.vtm", folder / "m.png");
    std::string errors;
    EXPECT_EQ(plot("m.vtm waveform m.png", errors), 1);
    EXPECT_THAT(errors, testing::HasSubstr("m.png"));
    EXPECT_EQ(contentOf(folder / "m.vtm"), before);
}

} // namespace
