// Publishing from the window: the Publish group of the software settings page starts with
// the window as SysSet.ini says and again when saved; the measurements reach a real broker
// and the metrics; the page says what publishing does.
#include <gmock/gmock.h>

#include <future>
#include <regex>

#include "base/language_entries.h"
#include "shell/lab_network.h"
#include "shell/measurement_screen.h"

namespace {

using ::testing::HasSubstr;

class PublishGroupTest : public MeasurementScreenFixture {
protected:
    // The body of GET `path` from the window's own metrics server, its event loop running.
    std::string scrape(int port) {
        auto body =
            std::async(std::launch::async, [port] { return lab::httpGet(port, "/metrics"); });
        runUntil(
            [&] { return body.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            10000);
        return body.get();
    }
    QString shown() const { return console->Frame_Options->ui.sLabel21->text(); }
    // The page's texts in the language in use (English).
    QString hint(std::size_t entry) const { return console->hString[entry].trimmed(); }
};

TEST_F(PublishGroupTest, TheWindowPublishesAsItsSettingsSayAndAsSaved) {
    lab::Broker broker(folder.path());
    auto subscriber = std::make_unique<lab::Process>(
        std::vector<std::string>{MOSQUITTO_SUB_PROGRAM, "-h", "127.0.0.1", "-p",
                                 std::to_string(broker.port), "-t", "voltrane/#", "-v"},
        folder / "received", folder / "subscriber.errors");
    const int metricsPort = lab::freePort();
    connect({}, "[Publish]\nOn=1\nBroker=127.0.0.1:" + std::to_string(broker.port) +
                    "\nTopic=voltrane\nName=bench7\nMetricsPort=" + std::to_string(metricsPort) +
                    "\n");
    TForm1& form = *console;
    EXPECT_EQ(hint(HintEntry::PublishingTo), "Publishing to %1 as %2");
    const QString where = QStringLiteral("127.0.0.1:%1, http://127.0.0.1:%2/metrics")
                              .arg(broker.port)
                              .arg(metricsPort);
    ASSERT_TRUE(runUntil(
        [&] { return shown() == hint(HintEntry::PublishingTo).arg(where, "bench7"); }, 5000))
        << shown().toStdString();
    EXPECT_TRUE(form.Frame_Options->ui.sCheckBox3->isChecked());
    EXPECT_EQ(form.Frame_Options->ui.sEdit8->text().toInt(), metricsPort);

    form.ui.sSpeedButton4->click(); // Continuous
    ASSERT_TRUE(runUntil(
        [&] { return contentOf(folder / "received").find("\"seq\":3,") != std::string::npos; },
        5000))
        << contentOf(folder / "received");
    EXPECT_THAT(contentOf(folder / "received"),
                HasSubstr("voltrane/bench7/measurement {\"time\":\""));
    EXPECT_THAT(scrape(metricsPort), HasSubstr("\nvoltrane_up{instrument=\"bench7\"} 1\n"));

    // Off and saved: the file says so, the page says so, and nothing serves any more.
    form.Frame_Options->ui.sCheckBox3->setChecked(false);
    form.Frame_Options->ui.sButton2->click();
    EXPECT_EQ(settings().readInteger("Publish", "On", -1), 0);
    EXPECT_EQ(shown(), hint(HintEntry::NotPublishing));
    EXPECT_EQ(scrape(metricsPort), "");
    ASSERT_TRUE(runUntil(
        [&] {
            const std::string received = contentOf(folder / "received");
            return received.rfind("voltrane/bench7/status offline") != std::string::npos;
        },
        5000));

    // A broker that is no HOST:PORT is said on the page, not published to.
    form.Frame_Options->ui.sCheckBox3->setChecked(true);
    form.Frame_Options->ui.sEdit6->setText(QStringLiteral("broker:"));
    form.Frame_Options->ui.sButton2->click();
    EXPECT_EQ(shown(), hint(HintEntry::PublishingFailed)
                           .arg(QStringLiteral("\"broker:\" is no HOST or HOST:PORT")));
}

} // namespace
