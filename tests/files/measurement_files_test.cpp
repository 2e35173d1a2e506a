// The measurement page's file buttons: save, open and CSV export of the measurement shown.
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "base/packed_value.h"
#include "files/measurement_csv.h"
#include "files/measurement_file.h"
#include "link/simulated_console.h"
#include "vcl/date_time_text.h"

namespace {

namespace fs = std::filesystem;

std::string imageOf(const SamplingDataType& measurement) {
    return std::string(reinterpret_cast<const char*>(&measurement), sizeof measurement);
}

// A measurement whose every byte differs from its neighbours and whose date is readable.
SamplingDataType patterned() {
    SamplingDataType measurement{};
    auto* bytes = reinterpret_cast<unsigned char*>(&measurement);
    for (std::size_t i = 0; i < sizeof measurement; ++i)
        bytes[i] = static_cast<unsigned char>(i * 131 + (i >> 8));
    measurement.SamplingNumber = 512;
    measurement.N = 128;
    measurement.TestTime = 46000.5; // 2025-12-09 12:00
    return measurement;
}

class MeasurementFilesTest : public SimulatedConsoleFixture {
protected:
    void choose(const fs::path& path) {
        dialogs.chooseNextFileName(QString::fromStdString(path.string()));
    }
};

// Saved under the extension rule and opened again: the same 2564 bytes, the views redrawn
// with the file's test time in status panel 2.
TEST_F(MeasurementFilesTest, SaveThenOpenGivesBackTheMeasurement) {
    start();
    const SamplingDataType saved = patterned();
    console->Sampling_Data = saved;
    choose(folder / "TestFile");
    console->ui.sSpeedButton21->click();
    choose(folder / "UPPER.VTM");
    console->ui.sSpeedButton21->click();
    EXPECT_EQ(contentOf(folder / "TestFile.vtm"), imageOf(saved));
    EXPECT_EQ(contentOf(folder / "UPPER.VTM"), imageOf(saved));

    console->Sampling_Data = SamplingDataType{};
    choose(folder / "UPPER.VTM");
    console->ui.sSpeedButton22->click();
    EXPECT_EQ(imageOf(console->Sampling_Data), imageOf(saved));
    const QString shown = QStringLiteral("Test Time: ") + dateTimeText(saved.TestTime);
    EXPECT_TRUE(runUntil([&] { return console->statusText(2) == shown; }))
        << console->statusText(2).toStdString();
    const auto save =
        std::find_if(dialogs.shown().begin(), dialogs.shown().end(),
                     [](const ShownDialog& dialog) { return dialog.kind == DialogKind::SaveFile; });
    ASSERT_NE(save, dialogs.shown().end());
    EXPECT_EQ(save->text, "KTP2200 Test File(.vtm)|*.vtm");
    EXPECT_EQ(save->fileName, "TestFile");
}

// A file one byte short is refused with a message naming it, the measurement unchanged; a
// longer one gives its first 2564 bytes.
TEST_F(MeasurementFilesTest, OpenTakesTheFirstImageOfAFileLongEnough) {
    start();
    const SamplingDataType shown = patterned();
    console->Sampling_Data = shown;
    const std::string image = imageOf(patterned());
    std::ofstream(folder / "short.vtm", std::ios::binary) << image.substr(0, 2563);
    choose(folder / "short.vtm");
    console->ui.sSpeedButton22->click();
    ASSERT_EQ(dialogs.shown().back().kind, DialogKind::Critical);
    EXPECT_TRUE(dialogs.shown().back().text.contains("short.vtm"));
    EXPECT_EQ(imageOf(console->Sampling_Data), imageOf(shown));

    std::string longer = image;
    longer[0] = '\x11';
    longer += std::string(3000 - image.size(), '\x7f');
    std::ofstream(folder / "long.vtm", std::ios::binary) << longer;
    choose(folder / "long.vtm");
    console->ui.sSpeedButton22->click();
    EXPECT_EQ(imageOf(console->Sampling_Data), longer.substr(0, 2564));
}

// A file its format does not allow (here a test time that is no date) is refused with a
// message naming the file and the field; what is shown stays.
TEST_F(MeasurementFilesTest, AFileTheFormatDoesNotAllowIsRefused) {
    start();
    const SamplingDataType shown = patterned();
    console->Sampling_Data = shown;
    SamplingDataType foreign = patterned();
    foreign.TestTime = std::numeric_limits<double>::quiet_NaN();
    writeMeasurementFile((folder / "foreign.vtm").string(), foreign);
    choose(folder / "foreign.vtm");
    console->ui.sSpeedButton22->click();
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_TRUE(dialogs.shown().back().text.contains("foreign.vtm"));
    EXPECT_TRUE(dialogs.shown().back().text.contains("TestTime"));
    EXPECT_EQ(imageOf(console->Sampling_Data), imageOf(shown));
}

// Opening a file stops a continuous measurement and says so: no answer still on its way
// replaces what was opened, until the next start.
TEST_F(MeasurementFilesTest, OpeningAFileStopsAContinuousMeasurement) {
    connect();
    SamplingDataType fromFile = patterned();
    fromFile.U_rms = 1;
    writeMeasurementFile((folder / "old.vtm").string(), fromFile);
    console->ui.sSpeedButton4->click();
    ASSERT_TRUE(runUntil([&] { return valueOf(console->Sampling_Data.U_rms) > 200; }));
    choose(folder / "old.vtm");
    console->ui.sSpeedButton22->click();
    EXPECT_EQ(console->statusText(3), console->dString[32]);
    EXPECT_TRUE(console->ui.sSpeedButton4->isEnabled()) << "stopped";
    runFor(2500);
    EXPECT_EQ(valueOf(console->Sampling_Data.U_rms), 1.0f);
    console->ui.sSpeedButton6->click();
    EXPECT_TRUE(runUntil([&] { return valueOf(console->Sampling_Data.U_rms) > 200; }));
}

// The export writes the measurement's CSV under the extension rule; No to the question
// keeps the old file; a write that fails tells why.
TEST_F(MeasurementFilesTest, TheExportWritesTheCsvAndKeepsAnOldFileOnNo) {
    start();
    console->Sampling_Data = patterned();
    console->Sampling_Data.SamplingNumber = 3;
    for (const char* name : {"a.CSV", "b.Csv", "c"}) {
        choose(folder / name);
        console->ui.sSpeedButton19->click();
    }
    const std::string csv = measurementCsv(console->Sampling_Data);
    ASSERT_EQ(csv.rfind("Voltage\r\n", 0), 0u);
    for (const char* name : {"a.CSV", "b.Csv", "c.csv"})
        EXPECT_EQ(contentOf(folder / name), csv) << name;

    std::ofstream(folder / "kept.csv") << "old";
    choose(folder / "kept.csv");
    dialogs.answerNextQuestion(false);
    console->ui.sSpeedButton19->click();
    EXPECT_EQ(contentOf(folder / "kept.csv"), "old");
    EXPECT_EQ(dialogs.shown().back().text, console->dString[18]);

    choose(folder / "missing" / "m.csv");
    console->ui.sSpeedButton19->click();
    ASSERT_EQ(dialogs.shown().back().kind, DialogKind::Critical);
    EXPECT_TRUE(dialogs.shown().back().text.contains("m.csv"));
}

} // namespace
