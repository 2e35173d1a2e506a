// Recordings from the recording page against the simulated instrument, ten times faster.
#include <QComboBox>
#include <QToolButton>

#include "link/simulated_console.h"
#include "shell/frame_options.h"

namespace {

class RecordingTest : public SimulatedConsoleFixture {
protected:
    void connectFast(bool portOpen = true) {
        SimulatorOptions options;
        options.timeScale = 10;
        connect(options);
        if (!portOpen) {
            console->Frame_Options->Timer1.SetEnabled(false); // else it reopens the port
            console->Comm1.SetPortOpen(false);
        }
        instrument->forget();
    }
    void choose(int rate, int length) {
        console->ui.sComboBox1->setCurrentIndex(rate);
        console->ui.sComboBox2->setCurrentIndex(length);
    }
    Recording& recording() const { return console->recording; }
};

TEST_F(RecordingTest, FiveSecondsAt800PerSecondAreFourPackets) {
    connectFast();
    choose(0, 0);
    console->ui.sSpeedButton24->click();
    EXPECT_FALSE(console->ui.sSpeedButton24->isEnabled());
    EXPECT_EQ(console->Frame_Options->Timer1.Interval(), 2000);
    ASSERT_TRUE(runUntil([&] { return instrument->count("record 1 5000 16 4096") == 1; }));
    EXPECT_TRUE(
        runUntil([&] { return !console->Supervision.Norvane_Connection_Timer1.Enabled(); }));
    ASSERT_TRUE(runUntil([&] { return recording().Record_RUN == 0; }, 5000));
    EXPECT_EQ(recording().i_shift, 4096u);
    EXPECT_EQ(recording().RecordInstrumentData.PackNumber, 3u);
    EXPECT_EQ(console->statusText(4), console->hString[15]);
    EXPECT_TRUE(console->ui.sSpeedButton24->isEnabled());
    EXPECT_TRUE(console->Supervision.Norvane_Connection_Timer1.Enabled());
    EXPECT_EQ(console->Frame_Options->Timer1.Interval(), 100);
    EXPECT_EQ(recording().RecordData->Sampling_Rate, 1.0f / 800);
}

// 30 s at 1600 per second is 48,000 samples, rounded up to 47 whole packets.
TEST_F(RecordingTest, TheLengthIsAWholeNumberOfPackets) {
    connectFast();
    choose(1, 2);
    console->ui.sSpeedButton24->click();
    EXPECT_TRUE(runUntil([&] { return instrument->count("record 1 5000 32 48128") == 1; }));
    EXPECT_EQ(recording().Record_Length, 48128u);
    console->ui.sSpeedButton25->click();
    EXPECT_TRUE(runUntil([&] { return instrument->count("record 1 5000 0 0") == 1; }));
}

// With the port closed no header comes: a stop leaves the length asked for and the cleared
// samples, and a range list showing typed text starts at its first range.
TEST_F(RecordingTest, AStopBeforeTheHeaderKeepsTheRequestedLength) {
    connectFast(false);
    recording().RecordData->U1_Sampling[409'600] = 7;
    recording().RecordData->U1_Sampling[409'601] = 9;
    console->ui.sComboBox3->setCurrentIndex(-1);
    choose(2, 1);
    console->ui.sSpeedButton24->click();
    EXPECT_EQ(console->ui.sComboBox3->currentIndex(), 0);
    EXPECT_EQ(recording().RecordData->U_RANGE, 0);
    console->ui.sSpeedButton25->click();
    EXPECT_EQ(recording().Record_RUN, 0);
    EXPECT_EQ(recording().RecordData->Total_Record_quantity, 32768u);
    EXPECT_EQ(recording().RecordData->U1_Sampling[409'600], 0);
    EXPECT_EQ(recording().RecordData->U1_Sampling[409'601], 9);
    EXPECT_TRUE(console->ui.sSpeedButton24->isEnabled());
    EXPECT_TRUE(console->ui.sSpeedButton4->isEnabled());
    EXPECT_FALSE(console->ui.sSpeedButton8->isEnabled());
}

} // namespace
