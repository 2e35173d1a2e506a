/*
 * Tests the setup launcher. It runs is64BitSystem against a FakeSystem whose answers each case
 * sets, and against the real SystemQuery. It then checks the TForm1 window's layout, the files its
 * buttons hand to a recording ShellOpen, the close button and dragging. The form is built on the
 * fixture's fake platform, so changing that platform between clicks changes which driver the
 * driver button opens.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include <map>
#include <string>
#include <vector>

#include "base/case_names.h"
#include "setup/launcher_window.h"
#include "setup/platform_query.h"
#include "setup/shell_open.h"

namespace {

// A made-up system: its machine name, the bitness of this process, and what is missing.
struct FakeSystem final : PlatformQuery {
    // Passed to architectureOfMachine, so this name decides what nativeArchitecture reports.
    std::string machine = "x86_64";
    bool process64 = true;
    bool emulated = false;
    bool library = true;
    // Entry point names that hasEntryPoint reports as absent; every other name counts as present.
    std::vector<std::string> missing;

    bool systemLibrary() override { return library; }
    bool hasEntryPoint(std::string_view name) override {
        return std::find(missing.begin(), missing.end(), name) == missing.end();
    }
    bool runsUnderEmulation() override { return emulated; }
    bool processIs64Bit() override { return process64; }
    int nativeArchitecture() override { return architectureOfMachine(machine); }
};

struct BitnessCase {
    std::string what;
    FakeSystem system;
    bool is64;
};

void PrintTo(const BitnessCase& c, std::ostream* out) {
    *out << c.what;
}

// Defaults to no emulation, no missing entry points and a present system library, so each case
// states only what differs.
FakeSystem system(std::string machine, bool process64, bool emulated = false,
                  std::vector<std::string> missing = {}, bool library = true) {
    FakeSystem fake;
    fake.machine = std::move(machine);
    fake.process64 = process64;
    fake.emulated = emulated;
    fake.missing = std::move(missing);
    fake.library = library;
    return fake;
}

class SixtyFourBitTest : public testing::TestWithParam<BitnessCase> {};

TEST_P(SixtyFourBitTest, PicksTheDriverOfTheSystem) {
    FakeSystem fake = GetParam().system;
    EXPECT_EQ(is64BitSystem(fake), GetParam().is64);
}

// A process that is not 64-bit counts as 64-bit only when it runs under emulation on a 64-bit
// machine, as x86_64 does and armv7l does not. A missing IsWow64Process or GetNativeSystemInfo, or
// a missing system library, gives false even for a 64-bit process.
INSTANTIATE_TEST_SUITE_P(
    Systems, SixtyFourBitTest,
    testing::Values(
        BitnessCase{"x86_64", system("x86_64", true), true},
        BitnessCase{"aarch64", system("aarch64", true), true},
        BitnessCase{"ia64", system("ia64", true), true},
        BitnessCase{"i686 kernel", system("i686", false), false},
        BitnessCase{"32 bit program on x86_64", system("x86_64", false, true), true},
        BitnessCase{"32 bit program outside emulation", system("x86_64", false, false), false},
        BitnessCase{"armv7l", system("armv7l", false, true), false},
        BitnessCase{"no emulation entry point", system("x86_64", true, false, {"IsWow64Process"}),
                    false},
        BitnessCase{"no native information", system("x86_64", true, false, {"GetNativeSystemInfo"}),
                    false},
        BitnessCase{"no system library", system("x86_64", true, false, {}, false), false}),
    byWhat);

// Uses the real query on the machine running the tests, so the expected answer comes from the
// architecture that the same query reports.
TEST(SystemQuery, ThisMachineIsSixtyFourBitWhereItsKernelSaysSo) {
    SystemQuery query;
    ASSERT_TRUE(query.systemLibrary());
    const int architecture = query.nativeArchitecture();
    EXPECT_EQ(is64BitSystem(query),
              architecture == ArchitectureX64 || architecture == ArchitectureArm64);
}

// Stores each path as text instead of opening it, so the tests can check which files were opened
// and in what order.
struct RecordedShell final : ShellOpen {
    void open(const QString& path) override { opened.push_back(path.toStdString()); }
    std::vector<std::string> opened;
};

class LauncherTest : public testing::Test {
protected:
    RecordedShell shell;
    FakeSystem platform;
    // Declared after shell and platform, so both exist before the form is constructed with them.
    TForm1 form{QStringLiteral("/media/cdrom"), shell, platform};
};

TEST_F(LauncherTest, IsABorderlessPictureWindowCentredOnTheScreen) {
    form.show();
    EXPECT_EQ(form.windowTitle(), "Setup");
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(form.size(), QSize(546, 319));
    EXPECT_EQ(form.Image1->geometry(), QRect(0, 0, 546, 319));
    EXPECT_FALSE(form.Image1->pixmap().isNull()) << "the background picture";
    EXPECT_EQ(form.Label1->geometry(), QRect(112, 280, 211, 13));
    EXPECT_FALSE(form.Label1->text().isEmpty());
    const QRect screen = form.screen()->availableGeometry();
    // Allows one pixel on each axis between the window's centre and the centre of the screen's
    // free area.
    EXPECT_LE(std::abs(form.geometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(form.geometry().center().y() - screen.center().y()), 1);
}

TEST_F(LauncherTest, ButtonsSitWhereTheyWereDesignedWithCaptionAndGlyph) {
    struct Expected {
        QPushButton* button;
        QRect place;
        const char* caption;
    };
    for (const Expected& e :
         {Expected{form.SeSkinButton1, {328, 120, 193, 25}, "安装主程序 / Install Applications"},
          Expected{form.SeSkinButton3, {328, 168, 193, 25}, "安装USB驱动 / Install USB Driver"},
          Expected{form.SeSkinButton5, {328, 216, 193, 25}, "用户手册 / User Manual"},
          Expected{form.SeSkinButton4, {440, 256, 81, 25}, "关闭 / Close"}}) {
        EXPECT_EQ(e.button->geometry(), e.place) << e.caption;
        EXPECT_EQ(e.button->text(), QString::fromUtf8(e.caption));
        EXPECT_FALSE(e.button->icon().isNull()) << e.caption;
    }
    // The focus order 1, 4, 5, 3 differs from the buttons' top-to-bottom order on screen.
    EXPECT_EQ(form.SeSkinButton1->nextInFocusChain(), form.SeSkinButton4);
    EXPECT_EQ(form.SeSkinButton4->nextInFocusChain(), form.SeSkinButton5);
    EXPECT_EQ(form.SeSkinButton5->nextInFocusChain(), form.SeSkinButton3);
}

// The targets resolve against the medium's folder; the driver follows the 64-bit test.
TEST_F(LauncherTest, ButtonsOpenTheMediumsFilesWithTheDesktop) {
    form.SeSkinButton1->click();
    form.SeSkinButton5->click();
    form.SeSkinButton3->click();
    // Turning the fake into a 32-bit i686 system between two clicks makes the same button open the
    // x86 driver, the last path expected below.
    platform.machine = "i686";
    platform.process64 = false;
    form.SeSkinButton3->click();
    EXPECT_THAT(shell.opened,
                testing::ElementsAre("/media/cdrom/Applications/KTR3300 Power Analyzer.deb",
                                     "/media/cdrom/KTR3300_Manual.pdf",
                                     "/media/cdrom/Drivers/Norvane_amd64.deb",
                                     "/media/cdrom/Drivers/Norvane_x86.deb"));
}

TEST_F(LauncherTest, TheCloseButtonEndsTheWindow) {
    form.show();
    form.SeSkinButton4->click();
    EXPECT_FALSE(form.isVisible());
    // Closing the window hands no file to the shell.
    EXPECT_TRUE(shell.opened.empty());
}

// Pressed and dragged on the picture or on the bare window, the window follows the
// pointer; a press on a button does not move it.
TEST_F(LauncherTest, DraggingThePictureMovesTheWindow) {
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Sends the press, move and release straight to the widget, shifting the move and release by
    // `by` in both local and global coordinates.
    const auto drag = [&](QWidget* on, QPoint from, QPoint by) {
        const QPoint global = on->mapToGlobal(from);
        QMouseEvent press(QEvent::MouseButtonPress, from, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(on, &press);
        QMouseEvent move(QEvent::MouseMove, from + by, global + by, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(on, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, from + by, global + by, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(on, &release);
    };
    const QPoint start = form.pos();
    drag(form.Image1, {40, 200}, {30, 20});
    EXPECT_EQ(form.pos(), start + QPoint(30, 20));
    // A drag on the label also moves the window, so a (-10, 0) drag takes the total offset from
    // (30, 20) to (20, 20).
    drag(form.Label1, {5, 5}, {-10, 0});
    EXPECT_EQ(form.pos(), start + QPoint(20, 20));
    // The button takes the press itself, so the window stays where the previous drag left it.
    drag(form.SeSkinButton1, {5, 5}, {50, 50});
    EXPECT_EQ(form.pos(), start + QPoint(20, 20));
}

} // namespace
