// The watch over the instrument's USB port of a console without a window: a device that
// vanishes and comes back at the same link.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "base/language_entries.h"
#include "console/bare_console.h"
#include "console/event_log.h"

namespace {

class SupervisionTest : public BareConsoleFixture {
protected:
    // The instrument on its USB port behind a link that stays while its device is away for
    // `vanishFor` seconds once the vanish fault strikes.
    void connectVanishing(double vanishFor) {
        SimulatorOptions options;
        options.linkPath = (folder / "instrument").string();
        options.faultShape.vanishFor = vanishFor;
        connect(options);
        ASSERT_TRUE(console->link.onUsb());
    }
    // The device goes away at the answer to a keep-alive read.
    void vanish() {
        instrument->simulator->setFault(FaultKind::Vanish, {0, 1});
        console->link.ReadInstrumentCommand(1, 30001, 2);
    }
};

// The port is closed at once and the watchdog opens it again, and measuring goes on. Back
// before the watchdog's reopen, the link never counted as lost; back only after a reopen
// failed, its loss and its return are published.
TEST_F(SupervisionTest, TheWatchdogReopensAUsbPortThatCameBack) {
    const struct {
        double vanishFor;
        std::vector<std::string> heard;
    } cases[] = {{0.3, {}}, {1.5, {"link lost", "link back"}}};
    for (const auto& c : cases) {
        connectVanishing(c.vanishFor);
        EventLog log(*console);
        vanish();
        EXPECT_TRUE(runUntil([&] { return !console->port.PortOpen(); }, 2000)) << c.vanishFor;
        EXPECT_TRUE(runUntil([&] { return console->port.PortOpen(); }, 4000)) << c.vanishFor;
        EXPECT_EQ(shown().status(0), shown().message(MessageEntry::UsbLinkRestored));
        EXPECT_EQ(log.heard, c.heard) << c.vanishFor;
        console->measureOnce();
        EXPECT_TRUE(runUntil([&] { return log.heard.size() == c.heard.size() + 1; }));
        EXPECT_EQ(log.heard.back(), "measurement 220 V") << c.vanishFor;
        console.reset();
    }
}

// Once the device was not there when the watchdog tried, the next tick after it returned
// opens the port: the link does not wait out another seven ticks.
TEST_F(SupervisionTest, AfterAFailedReopenEachTickTriesAgain) {
    connectVanishing(1.5); // away well past the eight ticks below
    LinkSupervision& supervision = console->supervision;
    supervision.UsbWatchdog.SetEnabled(false); // its ticks come from the test
    vanish();
    ASSERT_TRUE(runUntil([&] { return !console->port.PortOpen(); }, 2000));
    for (int tick = 0; tick < 8; ++tick)
        supervision.watchdogTick();
    ASSERT_FALSE(console->port.PortOpen());
    EXPECT_EQ(shown().status(0), shown().message(MessageEntry::UsbLinkLost));
    ASSERT_TRUE(runUntil([&] { return !instrument->simulator->devicePath().empty(); }, 2000));
    instrument->forget();
    supervision.watchdogTick();
    EXPECT_TRUE(console->port.PortOpen());
    EXPECT_EQ(shown().status(0), shown().message(MessageEntry::UsbLinkRestored));
    // Back to counting: the next tick leaves the open port alone, sending nothing.
    ASSERT_TRUE(runUntil([&] { return !instrument->requests().empty(); }));
    supervision.watchdogTick();
    runFor(300);
    EXPECT_EQ(instrument->requests().size(), 1u);
}

} // namespace
