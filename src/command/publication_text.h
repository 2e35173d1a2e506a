#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "log/log_rows.h"
#include "publish/publish_queue.h"

// What an instrument publishes to the lab's network, as text: the topics and discovery
// configs of the MQTT broker, and the metrics a Prometheus server scrapes.

// Why `name` cannot name an instrument in topics: empty, or holding a wildcard ("#", "+"), a
// slash or a control character; nothing when it can.
std::optional<std::string> instrumentNameFault(std::string_view name);
// Why `prefix` cannot begin the topics: empty, a wildcard, an empty level ("a//b", "/a",
// "a/"), a control character; nothing when it can. Levels apart by "/" are allowed.
std::optional<std::string> topicPrefixFault(std::string_view prefix);

// The name an instrument goes by when none is given: its device's, "ttyUSB0" for
// /dev/ttyUSB0, "usb-...-if00" for a link in /dev/serial/by-id/, "pts3" for the
// pseudo-terminal /dev/pts/3; "voltrane" for none.
std::string instrumentNameOfDevice(std::string_view devicePath);

// "voltrane/bench1/measurement", "voltrane/bench1/status".
std::string measurementTopic(std::string_view prefix, std::string_view name);
std::string statusTopic(std::string_view prefix, std::string_view name);
inline constexpr std::string_view Online = "online";
inline constexpr std::string_view Offline = "offline";

// The retained configs under "homeassistant/sensor/voltrane_<name>/<quantity>/config" that
// make Home Assistant show the main quantities of the measurement topic as sensors of one
// device, with units, device and state classes, and the status topic as their availability.
std::vector<OutgoingMessage> discoveryConfigs(std::string_view prefix, std::string_view name,
                                              std::string_view model);

// The Prometheus name of a quantity in base units: "voltage_rms_volts", "energy_joules" (watt
// hours × 3600), "voltage_thd_ratio" (THD as a fraction, not percent).
std::string metricName(Quantity quantity);

// What /metrics tells of one instrument.
struct MetricsSnapshot {
    std::string instrument;
    std::optional<LogRow> latest; // the last measurement; none before the first
    bool up = false;              // answers arriving
    std::uint64_t measurements = 0;
    std::uint64_t answersTaken = 0;
    std::uint64_t bytesDropped = 0;
    std::vector<std::pair<std::string, std::uint64_t>> stretchesDropped; // by cause
    std::uint64_t readsRepeated = 0;
    std::uint64_t reconnects = 0;
    std::optional<std::uint64_t> mqttDropped; // with a broker: messages dropped while away
};

// The text exposition format 0.0.4: "# HELP" and "# TYPE" lines, then each sample with the
// label instrument="<name>"; gauges "voltrane_<metric name>", "voltrane_up",
// "voltrane_last_measurement_timestamp_seconds", counters "voltrane_..._total".
std::string metricsExposition(const MetricsSnapshot& snapshot);
