/*
 * Publishes the console's measurements to an MQTT broker, a metrics listener, or both. `start`
 * checks the name, and the topic prefix when MQTT is planned, then opens the metrics listener if
 * one is asked for. With MQTT, the console is only hooked up on the first broker connection, after
 * any discovery configs; without it, that happens at once, and `ready` follows either way. Each
 * measurement becomes the latest row, bumps the sequence and marks the instrument up; overdue
 * answers or a lost link mark it down. `exposition` reads that same state along with the link
 * tally.
 */
#include "command/publication.h"

#include <QDateTime>

#include "command/measurement_text.h"
#include "console/console.h"
#include "publish/metrics_server.h"

Publication::Publication(Console& console, PublishPlan plan)
    : console_(console), plan_(std::move(plan)), rows_(console) {}

Publication::~Publication() = default;

void Publication::start() {
    if (const auto fault = instrumentNameFault(plan_.name)) {
        emit failed(QString::fromStdString(*fault));
        return;
    }
    // A bad topic prefix only fails the start when a broker will be used; without MQTT it is never
    // published.
    if (const auto fault = topicPrefixFault(plan_.topicPrefix); fault && plan_.mqtt) {
        emit failed(QString::fromStdString(*fault));
        return;
    }
    if (plan_.metricsAddress) {
        // The callback captures this, so the server is owned here and goes with the publication.
        metrics_ = std::make_unique<MetricsServer>([this] { return exposition(); });
        QString reason;
        if (!metrics_->listen(*plan_.metricsAddress, plan_.metricsPort, reason)) {
            emit failed(reason);
            return;
        }
    }
    // Deferred so that, with MQTT, no measurement is taken before the broker first answers;
    // `started_` records that it ran.
    const auto begin = [this] {
        started_ = true;
        connect(&console_, &Console::measurementTaken, this, &Publication::take);
        connect(&console_, &Console::answersOverdue, this, [this] { setUp(false); });
        connect(&console_, &Console::linkStateChanged, this, [this](LinkState state) {
            if (state == LinkState::Lost)
                setUp(false);
            if (state == LinkState::Back)
                ++reconnects_;
        });
        emit ready();
    };
    if (!plan_.mqtt) {
        begin();
        return;
    }
    MqttSettings settings = *plan_.mqtt;
    // The broker publishes this retained Offline itself if the connection drops without `finish`.
    settings.will = {statusTopic(plan_.topicPrefix, plan_.name), std::string(Offline), true};
    mqtt_ = std::make_unique<MqttClient>(std::move(settings));
    connect(mqtt_.get(), &MqttClient::connectionMade, this, [this, begin] {
        // Each (re)connection says where the instrument stands; the first also starts.
        sayStatus(up_ ? Online : Offline);
        if (started_)
            return;
        if (plan_.haDiscovery)
            for (OutgoingMessage& config :
                 discoveryConfigs(plan_.topicPrefix, plan_.name, plan_.model))
                mqtt_->publish(std::move(config));
        begin();
    });
    connect(mqtt_.get(), &MqttClient::refused, this, [this](const QString& reason) {
        // After the start, a refusal no longer fails the publication.
        if (!started_)
            emit failed(QStringLiteral("the connection to the MQTT broker at %1 failed: %2")
                            .arg(mqtt_->brokerName(), reason));
    });
    QString reason;
    if (!mqtt_->start(reason))
        emit failed(QStringLiteral("the MQTT broker at %1 cannot be reached: %2")
                        .arg(mqtt_->brokerName(), reason));
}

void Publication::stop(std::chrono::milliseconds within) {
    // Detached first, so no measurement can publish Online after the closing Offline.
    disconnect(&console_, nullptr, this, nullptr);
    if (mqtt_ && started_)
        mqtt_->finish({statusTopic(plan_.topicPrefix, plan_.name), std::string(Offline), true},
                      within);
    started_ = false;
}

void Publication::take(const SamplingDataType& measurement, const QDateTime& arrived) {
    latest_ = rows_.rowOf(measurement, arrived);
    ++seq_;
    setUp(true);
    if (mqtt_)
        mqtt_->publish({measurementTopic(plan_.topicPrefix, plan_.name),
                        measurementJson(*latest_, seq_), true});
}

void Publication::setUp(bool up) {
    // Only changes are published: three measurements in a row send Online once.
    if (up == up_)
        return;
    up_ = up;
    sayStatus(up ? Online : Offline);
}

void Publication::sayStatus(std::string_view status) {
    if (mqtt_)
        mqtt_->publish({statusTopic(plan_.topicPrefix, plan_.name), std::string(status), true});
}

std::string Publication::exposition() const {
    MetricsSnapshot snapshot;
    snapshot.instrument = plan_.name;
    snapshot.latest = latest_;
    snapshot.up = up_;
    snapshot.measurements = seq_;
    const LinkTally& tally = console_.cycle.tally();
    snapshot.answersTaken = tally.answersTaken;
    snapshot.bytesDropped = tally.bytesDropped;
    // The causes as label values: Damage's order.
    constexpr const char* Causes[DamageKinds] = {"other_slave", "bad_crc", "stray_bytes"};
    for (std::size_t k = 0; k < DamageKinds; ++k)
        snapshot.stretchesDropped.emplace_back(Causes[k], tally.stretchesDropped[k]);
    snapshot.readsRepeated = tally.readsRepeated;
    snapshot.reconnects = reconnects_;
    if (mqtt_)
        snapshot.mqttDropped = mqtt_->dropped();
    return metricsExposition(snapshot);
}
