/*
 * Turns the settings file's publish settings into a PublishPlan and runs at most one Publication
 * from it, telling what happens through state, where, name and reason. apply ends the running
 * publication before it reads the file, so each save starts again from the file as it now is.
 * become emits stateChanged on every change of state, including from the publication's ready and
 * failed signals.
 */
#include "command/settings_publishing.h"

#include <QCoreApplication>
#include <QStringList>

#include "base/settings.h"
#include "command/options.h"
#include "command/publication.h"
#include "console/console.h"

namespace {

// How long each stop this class makes waits for queued messages.
constexpr auto StopWithin = std::chrono::milliseconds(500);

} // namespace

SettingsPublishing::SettingsPublishing(Console& console, std::string settingsFile)
    : console_(console), settingsFile_(std::move(settingsFile)) {}

SettingsPublishing::~SettingsPublishing() {
    if (publication_)
        publication_->stop(StopWithin);
}

void SettingsPublishing::apply() {
    if (publication_) {
        // Stopping first lets the old publication say offline before a new one connects, which
        // under the same name gets the same client id.
        publication_->stop(StopWithin);
        publication_.reset();
    }
    const SettingsFile file(settingsFile_);
    if (file.read(Setting::PublishOn) == 0) {
        become(State::Off);
        return;
    }
    PublishPlan plan;
    plan.name = file.read(Setting::PublishName);
    if (plan.name.empty())
        plan.name = instrumentNameOfDevice(console_.port.DevicePath());
    plan.topicPrefix = file.read(Setting::PublishTopic);
    QStringList places;
    const std::string broker = file.read(Setting::PublishBroker);
    if (!broker.empty()) {
        // A broker given without a port gets 1883, the usual MQTT port.
        const std::optional<Endpoint> endpoint = endpointOf(broker, 1883);
        if (!endpoint) {
            become(State::Failed, QStringLiteral("\"%1\" is no HOST or HOST:PORT")
                                      .arg(QString::fromStdString(broker)));
            return;
        }
        MqttSettings mqtt;
        mqtt.host = endpoint->host;
        mqtt.port = endpoint->port;
        mqtt.clientId =
            "voltrane-" + plan.name + "-" + std::to_string(QCoreApplication::applicationPid());
        plan.mqtt = mqtt;
        places << QStringLiteral("%1:%2").arg(QString::fromStdString(mqtt.host)).arg(mqtt.port);
    }
    if (const std::int32_t port = file.read(Setting::MetricsPort); port > 0) {
        // The metrics page listens on the loopback address only.
        plan.metricsAddress = QStringLiteral("127.0.0.1");
        plan.metricsPort = quint16(port);
        places << QStringLiteral("http://127.0.0.1:%1/metrics").arg(port);
    }
    where_ = places.join(QStringLiteral(", "));
    name_ = QString::fromStdString(plan.name);
    // With publishing on but neither a broker nor a metrics port, the state is Off; where_ and
    // name_ are still set.
    if (places.isEmpty()) {
        become(State::Off);
        return;
    }
    publication_ = std::make_unique<Publication>(console_, std::move(plan));
    connect(publication_.get(), &Publication::ready, this, [this] { become(State::Publishing); });
    connect(publication_.get(), &Publication::failed, this, [this](const QString& reason) {
        // The publication is stopped but kept: resetting it here would delete the object whose
        // signal is running, so the next apply or the destructor frees it.
        publication_->stop(StopWithin);
        become(State::Failed, reason);
    });
    // Starting is set before start, so a ready or failed emitted while start runs is not
    // overwritten.
    become(State::Starting);
    publication_->start();
}

void SettingsPublishing::become(State state, const QString& reason) {
    state_ = state;
    reason_ = reason;
    emit stateChanged();
}
