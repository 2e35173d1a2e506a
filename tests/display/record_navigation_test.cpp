/*
 * Tests RecordNavigation, which keeps a window over a recorded signal and writes its first sample
 * and a zoom step back into a RecordDataType. The fixture fills the record's total, span and start
 * and calls show. Later button, wheel, drag and scroll calls take the record, and tests read back
 * navigation.span() and the record's Point_Start and Display_Number. Buttons step between 64 and
 * 512 samples, while fit-all and the wheel go up to the whole recording. Every case checks that
 * the window never starts before 0 or runs past the last sample.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "base/packed_value.h"
#include "display/record_navigation.h"

namespace {

// Names each parameterised instance from its case's name field.
constexpr auto byName = [](const auto& info) { return std::string(info.param.name); };

class RecordNavigationTest : public testing::Test {
protected:
    // A recording of `samples` samples shown `span` wide from `start` on.
    void showRecording(std::uint32_t samples, std::uint16_t span, std::uint32_t start) {
        record->Total_Record_quantity = samples;
        record->Display_Number = span;
        record->Point_Start = start;
        navigation.show(*record);
    }
    std::uint32_t start() const { return valueOf(record->Point_Start); }
    std::uint16_t fileSpan() const { return valueOf(record->Display_Number); }
    // The sample at `fraction` of the width.
    double sampleAt(double fraction) const { return start() + fraction * (navigation.span() - 1); }

    std::unique_ptr<RecordDataType> record = std::make_unique<RecordDataType>();
    RecordNavigation navigation;
};

// Each click runs one button and states the span and button states expected after it.
TEST_F(RecordNavigationTest, TheButtonsStepTheFourWidthsAndSayWhenTheyReachAnEnd) {
    showRecording(100'000, 256, 1234);
    struct Click {
        // A pointer to the member function clicked, so zoom in and zoom out share one loop.
        void (RecordNavigation::*button)(RecordDataType&);
        std::uint32_t span;
        bool canZoomIn;
        bool canZoomOut;
    };
    // Zoom in stops at 64 and zoom out stops at 512; a click at a limit leaves the span as it was.
    // Only at 64 is zoom in disabled, and only at 512 zoom out.
    for (const Click& click : std::vector<Click>{{&RecordNavigation::zoomIn, 128, true, true},
                                                 {&RecordNavigation::zoomIn, 64, false, true},
                                                 {&RecordNavigation::zoomIn, 64, false, true},
                                                 {&RecordNavigation::zoomOut, 128, true, true},
                                                 {&RecordNavigation::zoomOut, 256, true, true},
                                                 {&RecordNavigation::zoomOut, 512, true, false},
                                                 {&RecordNavigation::zoomOut, 512, true, false}}) {
        (navigation.*click.button)(*record);
        EXPECT_EQ(navigation.span(), click.span);
        EXPECT_EQ(fileSpan(), click.span);
        EXPECT_EQ(navigation.canZoomIn(), click.canZoomIn) << click.span;
        EXPECT_EQ(navigation.canZoomOut(), click.canZoomOut) << click.span;
        EXPECT_EQ(start(), 1234u) << "the window keeps its first sample";
    }
}

// An opened file's zoom sets the buttons: at 64 there is nothing narrower to zoom to.
TEST_F(RecordNavigationTest, AnOpenedRecordsZoomSetsTheButtons) {
    showRecording(100'000, 64, 0);
    EXPECT_FALSE(navigation.canZoomIn());
    EXPECT_TRUE(navigation.canZoomOut());
    // Fit-all is offered when the whole recording is wider than the window.
    EXPECT_TRUE(navigation.canFitAll(*record));
    showRecording(100'000, 512, 0);
    EXPECT_TRUE(navigation.canZoomIn());
    EXPECT_FALSE(navigation.canZoomOut());
}

struct EndCase {
    const char* name;
    std::uint32_t samples;
    std::uint16_t span;
    std::uint32_t startAsked;
    std::uint32_t startShown;
};

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowEndTest : public RecordNavigationTest, public testing::WithParamInterface<EndCase> {};

// No window reaches past the last sample, whatever the file asked for.
TEST_P(WindowEndTest, TheWindowEndsAtTheLastSampleAtMost) {
    const EndCase& c = GetParam();
    showRecording(c.samples, c.span, c.startAsked);
    EXPECT_EQ(start(), c.startShown);
    EXPECT_EQ(navigation.lastStart(*record), c.samples > c.span ? c.samples - c.span : 0u);
}

// 5000 − 256 = 4744. A start of 4900 or 9000 is pulled back to it, and short or empty recordings
// start at 0.
INSTANTIATE_TEST_SUITE_P(Table, WindowEndTest,
                         testing::Values(EndCase{"Inside", 5000, 256, 1000, 1000},
                                         EndCase{"EndingAtTheLastSample", 5000, 256, 4744, 4744},
                                         EndCase{"ReachingPastIt", 5000, 256, 4900, 4744},
                                         EndCase{"StartingPastIt", 5000, 256, 9000, 4744},
                                         EndCase{"ShorterThanTheWindow", 100, 512, 50, 0},
                                         EndCase{"NoRecording", 0, 256, 10, 0}),
                         byName);

// Zooming out near the end, or following a recording, keeps the window inside it.
TEST_F(RecordNavigationTest, ZoomingOutAndFollowingStayInsideTheRecording) {
    // 930 + 64 fits in 1000, but zoomOut to 128 would end past it, so the start moves back to 1000
    // − 128 = 872.
    showRecording(1000, 64, 930);
    navigation.zoomOut(*record);
    EXPECT_EQ(start(), 1000u - 128u);
    record->Total_Record_quantity = 5000;
    // follow moves the window to the recording's end: 5000 − 128 = 4872. When the total shrinks to
    // 100 it drops to 0.
    navigation.follow(*record);
    EXPECT_EQ(start(), 5000u - 128u);
    record->Total_Record_quantity = 100;
    navigation.follow(*record);
    EXPECT_EQ(start(), 0u);
}

// The whole recording at once: a 5 s recording of 16,384 samples, the file still keeping a
// zoom step.
TEST_F(RecordNavigationTest, FitAllShowsTheWholeRecordingAndTheFileKeepsAZoomStep) {
    // After fit-all the window spans all 16,384 samples. Display_Number stays at 512, the widest
    // button step, and zoomIn halves from the whole span.
    showRecording(16'384, 256, 3000);
    navigation.fitAll(*record);
    EXPECT_EQ(navigation.span(), 16'384u);
    EXPECT_EQ(start(), 0u);
    EXPECT_EQ(fileSpan(), 512);
    EXPECT_FALSE(navigation.canFitAll(*record));
    EXPECT_FALSE(navigation.canZoomOut());
    navigation.zoomIn(*record);
    EXPECT_EQ(navigation.span(), 8192u);
    EXPECT_TRUE(navigation.canFitAll(*record));
}

// A 300-sample recording is narrower than 512 yet can still be fitted. Display_Number becomes 512,
// the next step above.
TEST_F(RecordNavigationTest, FitAllOfARecordingShorterThanAStepKeepsTheStepAbove) {
    showRecording(300, 256, 0);
    EXPECT_TRUE(navigation.canFitAll(*record));
    navigation.fitAll(*record);
    EXPECT_EQ(navigation.span(), 300u);
    EXPECT_EQ(fileSpan(), 512);
    showRecording(1, 256, 0);
    EXPECT_FALSE(navigation.canFitAll(*record)) << "one sample draws no line";
}

// The wheel doubles the window past 512 up to the whole recording, and halves it back.
TEST_F(RecordNavigationTest, TheWheelStepsFrom64ToTheWholeRecording) {
    // Negative notches zoom out by doubling, and the last step is capped at the recording's 5000
    // samples.
    showRecording(5000, 64, 0);
    std::vector<std::uint32_t> spans;
    for (int notch = 0; notch < 8; ++notch) {
        navigation.zoomAround(*record, -1, 0.0);
        spans.push_back(navigation.span());
    }
    EXPECT_EQ(spans, (std::vector<std::uint32_t>{128, 256, 512, 1024, 2048, 4096, 5000, 5000}));
    EXPECT_EQ(fileSpan(), 512);
    // Three notches in from 5000 go through 4096, 2048 and 1024. Five notches from 1024 reach 64
    // and stop there.
    navigation.zoomAround(*record, 3, 0.0);
    EXPECT_EQ(navigation.span(), 1024u);
    navigation.zoomAround(*record, 5, 0.0);
    EXPECT_EQ(navigation.span(), 64u);
}

// Wheel notches (positive zooms in) and the pointer's fraction across the plot.
struct AnchorCase {
    const char* name;
    int notches;
    double fraction;
};

void PrintTo(const AnchorCase& c, std::ostream* os) {
    *os << c.name;
}

class WheelAnchorTest : public RecordNavigationTest,
                        public testing::WithParamInterface<AnchorCase> {};

// The sample under the pointer stays under it, to within half a sample.
TEST_P(WheelAnchorTest, TheSampleUnderThePointerStaysThere) {
    const AnchorCase& c = GetParam();
    // A long recording with the window in the middle keeps the anchored start away from both ends.
    showRecording(1'536'000, 512, 700'000);
    const double before = sampleAt(c.fraction);
    navigation.zoomAround(*record, c.notches, c.fraction);
    EXPECT_NEAR(sampleAt(c.fraction), before, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Table, WheelAnchorTest,
                         testing::Values(AnchorCase{"InAtTheLeftEdge", 1, 0.0},
                                         AnchorCase{"InAtAQuarter", 1, 0.25},
                                         AnchorCase{"InTwiceAtTheRightEdge", 2, 1.0},
                                         AnchorCase{"OutAtAThird", -1, 1.0 / 3},
                                         AnchorCase{"OutFourTimesInTheMiddle", -4, 0.5}),
                         byName);

TEST_F(RecordNavigationTest, TheWheelNearTheStartStopsAtTheFirstSample) {
    showRecording(100'000, 512, 10);
    // Three notches out give 4096. Keeping the sample at 0.9 still under the pointer would need a
    // start before 0, so it clamps.
    navigation.zoomAround(*record, -3, 0.9);
    EXPECT_EQ(start(), 0u);
    EXPECT_EQ(navigation.span(), 4096u);
}

struct DragCase {
    const char* name;
    std::uint32_t start;
    double grabbed;
    double released;
    std::uint32_t startAfter;
};

void PrintTo(const DragCase& c, std::ostream* os) {
    *os << c.name;
}

// Each case gives a start, the fractions where the pointer grabs and releases, and the start
// expected after.
class DragTest : public RecordNavigationTest, public testing::WithParamInterface<DragCase> {};

// A window of 512 samples over a plot: the grabbed sample follows the pointer.
TEST_P(DragTest, TheGrabbedSampleStaysUnderThePointer) {
    const DragCase& c = GetParam();
    showRecording(5000, 512, c.start);
    navigation.grab(*record, c.grabbed);
    navigation.dragTo(*record, c.released);
    EXPECT_EQ(start(), c.startAfter);
}

// Releasing outside the plot (−0.5) still moves a full width, 511 samples. Moves past either end
// clamp to 0 or to 5000 − 512 = 4488.
INSTANTIATE_TEST_SUITE_P(
    Table, DragTest,
    testing::Values(DragCase{"HalfTheWidthLeftMovesHalfAWindowOn", 1000, 0.75, 0.25, 1256},
                    DragCase{"ATenthRightMovesBack", 1000, 0.5, 0.6, 949},
                    DragCase{"PastTheFirstSampleStopsThere", 100, 0.1, 0.9, 0},
                    DragCase{"PastTheLastSampleStopsThere", 4400, 0.9, 0.0, 4488},
                    DragCase{"OutsideThePlotStillDrags", 1000, 0.5, -0.5, 1511},
                    DragCase{"NoMovementKeepsTheStart", 321, 0.4, 0.4, 321}),
    byName);

TEST_F(RecordNavigationTest, TheScrollBarMovesInsideTheRecordingOnly) {
    showRecording(5000, 256, 0);
    // A scroll position inside the range is taken as the start. 4900 is clamped to 5000 − 256 =
    // 4744.
    navigation.scrollTo(*record, 2000);
    EXPECT_EQ(start(), 2000u);
    EXPECT_TRUE(navigation.canFitAll(*record));
    navigation.scrollTo(*record, 4900);
    EXPECT_EQ(start(), 4744u);
}

// recordedSamples passes a count within the record's arrays through and caps a larger one at
// RecordCapacity.
TEST(RecordedSamples, AreThoseTheArraysHoldRoomFor) {
    auto record = std::make_unique<RecordDataType>();
    record->Total_Record_quantity = 1000;
    EXPECT_EQ(recordedSamples(*record), 1000u);
    record->Total_Record_quantity = 0xFFFF'FFFFu;
    EXPECT_EQ(recordedSamples(*record), RecordCapacity);
}

} // namespace
