#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "command/publication_text.h"
#include "console/measurement_rows.h"
#include "publish/mqtt_client.h"

class Console;
class MetricsServer;
struct SamplingDataType;
class QDateTime;

// Where an instrument's measurements go on the lab's network.
struct PublishPlan {
    std::string name; // in the topics and the metrics' label
    std::string topicPrefix = "voltrane";
    std::optional<MqttSettings> mqtt; // none: no broker
    bool haDiscovery = false;
    std::string model = "KTR3310"; // the device Home Assistant shows
    std::optional<QString> metricsAddress;
    quint16 metricsPort = 0;
};

// Publishes every measurement the console takes: one JSON message each on the broker, the
// latest as metrics; says online and offline on the status topic as the instrument answers
// or stops; counts what the link and the broker lost.
class Publication : public QObject {
    Q_OBJECT
public:
    Publication(Console& console, PublishPlan plan);
    ~Publication() override;

    // Checks the names, opens the metrics port and connects to the broker: ready() when all
    // is in place, or failed() with the first reason; nothing is published before ready().
    void start();
    // Says offline and leaves the broker, giving what waits up to `within` to go.
    void stop(std::chrono::milliseconds within = std::chrono::seconds(2));

    std::uint64_t published() const { return seq_; }
    const MqttClient* broker() const { return mqtt_.get(); }

signals:
    void ready();
    void failed(const QString& reason);

private:
    void take(const SamplingDataType& measurement, const QDateTime& arrived);
    void setUp(bool up);
    void sayStatus(std::string_view status);
    std::string exposition() const;

    Console& console_;
    PublishPlan plan_;
    MeasurementRows rows_;
    std::unique_ptr<MqttClient> mqtt_;
    std::unique_ptr<MetricsServer> metrics_;
    bool started_ = false;
    bool up_ = false;
    std::uint64_t seq_ = 0;
    std::uint64_t reconnects_ = 0;
    std::optional<LogRow> latest_;
};
