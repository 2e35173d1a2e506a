/*
 * Turns an instrument's name, topic prefix and measurements into the text it publishes. Names are
 * checked before they go into topics, topics and Home Assistant discovery configs are built from
 * prefix and name, and the metrics page is written from a MetricsSnapshot. Two tables drive the
 * rest: Metrics gives each quantity its Prometheus name, its unit as the help words it and its
 * factor to base units, and Sensors picks the quantities Home Assistant shows. Exposition gathers
 * HELP, TYPE and sample lines in the order they are asked for, with the instrument label on every
 * sample. Discovery configs point their state and availability at the same topics that
 * measurementTopic and statusTopic give.
 */
#include "command/publication_text.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>

#include "command/measurement_text.h"

namespace {

// One row of the metrics table; metricsExposition reads each row's quantity field, but metricName
// finds a row by the quantity's enum value, so the rows must stay in Quantity order.
struct MetricOf {
    Quantity quantity;
    std::string_view name;
    std::string_view unit; // as the help says it: "in volts", "as a ratio"
    // Multiplying by toBase converts to base units: 2 ampere hours × 3600 is 7200 coulombs, and a
    // THD of 5 percent × 0.01 is 0.05.
    double toBase;         // the value in the table's unit × toBase is the value in the name's
};

// Prometheus wants base units: energy in joules and charge in coulombs, not hours.
constexpr std::array<MetricOf, QuantityCount> Metrics{{
    {Quantity::VoltageRms, "voltage_rms_volts", "in volts", 1},
    {Quantity::VoltagePeak, "voltage_peak_volts", "in volts", 1},
    {Quantity::VoltageDc, "voltage_dc_volts", "in volts", 1},
    {Quantity::Frequency, "frequency_hertz", "in hertz", 1},
    {Quantity::VoltageCrestFactor, "voltage_crest_factor_ratio", "as a ratio", 1},
    {Quantity::VoltageThd, "voltage_thd_ratio", "as a ratio", 0.01},
    {Quantity::CurrentRms, "current_rms_amperes", "in amperes", 1},
    {Quantity::CurrentPeak, "current_peak_amperes", "in amperes", 1},
    {Quantity::CurrentDc, "current_dc_amperes", "in amperes", 1},
    {Quantity::Phase, "phase_degrees", "in degrees", 1},
    {Quantity::CurrentCrestFactor, "current_crest_factor_ratio", "as a ratio", 1},
    {Quantity::CurrentThd, "current_thd_ratio", "as a ratio", 0.01},
    {Quantity::ActivePower, "active_power_watts", "in watts", 1},
    {Quantity::ApparentPower, "apparent_power_volt_amperes", "in volt-amperes", 1},
    {Quantity::ReactivePower, "reactive_power_volt_amperes_reactive", "in vars", 1},
    {Quantity::PowerFactor, "power_factor_ratio", "as a ratio", 1},
    {Quantity::Impedance, "impedance_ohms", "in ohms", 1},
    {Quantity::AmpereHours, "charge_coulombs", "in coulombs", 3600},
    {Quantity::WattHours, "energy_joules", "in joules", 3600},
    {Quantity::IntegrationTime, "integration_time_seconds", "in seconds", 1},
    {Quantity::AveragePower, "average_power_watts", "in watts", 1},
}};

// The sensors Home Assistant is told of: the quantity, its device class and state class.
struct Sensor {
    Quantity quantity;
    std::string_view deviceClass; // empty: none
    std::string_view stateClass;
};

// Each entry becomes one discovery config, so Home Assistant shows a quantity only when it is
// listed here; watt hours alone get the state class total, the others measurement.
constexpr Sensor Sensors[] = {
    {Quantity::VoltageRms, "voltage", "measurement"},
    {Quantity::CurrentRms, "current", "measurement"},
    {Quantity::ActivePower, "power", "measurement"},
    {Quantity::ApparentPower, "apparent_power", "measurement"},
    {Quantity::ReactivePower, "reactive_power", "measurement"},
    {Quantity::PowerFactor, "power_factor", "measurement"},
    {Quantity::Frequency, "frequency", "measurement"},
    {Quantity::WattHours, "energy", "total"},
};

// Bytes below 0x20 and DEL count; the cast keeps bytes above 0x7F, such as those of UTF-8 names,
// from reading as negative and so from counting.
bool hasControlCharacter(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

// A number as Prometheus reads it: "NaN", "+Inf", "-Inf", else the shortest text that reads
// back as `value`; a measured value came as a 32-bit float, so nine significant digits hold
// all it knows and none of a double's noise.
std::string sampleValue(double value, bool measured) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "+Inf" : "-Inf";
    // Both forms fit in 32 characters. For 0.1f, the measured form gives "0.100000001", where the
    // shortest text of the same double would be "0.10000000149011612".
    char text[32];
    const auto written =
        measured ? std::to_chars(text, text + sizeof text, value, std::chars_format::general, 9)
                 : std::to_chars(text, text + sizeof text, value);
    return {text, written.ptr};
}

// Escapes a label value for the exposition format: a backslash or double quote gets a backslash
// before it, and a newline becomes the two characters \n, so a"b reads a\"b.
std::string labelValue(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        if (c == '\n') {
            out += "\\n";
            // Skips the append below, which would put the raw newline after its escape.
            continue;
        }
        out += c;
    }
    return out;
}

// label_ opens the braces with the instrument label but leaves them open, so sample can add more
// labels, each starting with a comma, before closing them: voltrane_up{instrument="bench1"} 1.
class Exposition {
public:
    explicit Exposition(std::string_view instrument)
        : label_("{instrument=\"" + labelValue(instrument) + "\"") {}

    // Writes the HELP and TYPE lines only; a family with several samples, such as the dropped
    // stretches by cause, calls sample once for each after it.
    void family(std::string_view name, std::string_view type, std::string_view help) {
        text_ += "# HELP voltrane_" + std::string(name) + " " + std::string(help) + "\n";
        text_ += "# TYPE voltrane_" + std::string(name) + " " + std::string(type) + "\n";
    }
    void sample(std::string_view name, double value, std::string_view moreLabels = {},
                bool measured = false) {
        text_ += "voltrane_" + std::string(name) + label_ + std::string(moreLabels) + "} " +
                 sampleValue(value, measured) + "\n";
    }
    void gauge(std::string_view name, std::string_view help, double value, bool measured = false) {
        family(name, "gauge", help);
        sample(name, value, {}, measured);
    }
    void counter(std::string_view name, std::string_view help, std::uint64_t value) {
        family(name, "counter", help);
        sample(name, double(value));
    }
    std::string text() const { return text_; }

private:
    std::string label_;
    std::string text_;
};

// One sensor's discovery config: its unique_id joins voltrane_<name> and the quantity's id, its
// value_template picks the quantity's key out of each measurement message, and every sensor shares
// the device identifier voltrane_<name>, so Home Assistant groups them under one device.
std::string configOf(const Sensor& sensor, std::string_view prefix, std::string_view name,
                     std::string_view model) {
    const QuantityInfo& info = quantityInfo(sensor.quantity);
    const std::string object = "voltrane_" + std::string(name);
    std::string json =
        "{\"name\":" + jsonString(info.names[2]) +
        ",\"unique_id\":" + jsonString(object + "_" + std::string(info.id)) +
        ",\"state_topic\":" + jsonString(measurementTopic(prefix, name)) +
        ",\"value_template\":" + jsonString("{{ value_json." + measurementKey(info) + " }}");
    // Unit and device class are left out when empty rather than sent as empty strings.
    if (!info.unit.empty())
        json += ",\"unit_of_measurement\":" + jsonString(info.unit);
    if (!sensor.deviceClass.empty())
        json += ",\"device_class\":" + jsonString(sensor.deviceClass);
    // The availability payloads are the same words as Online and Offline, which the status topic
    // carries.
    json += ",\"state_class\":" + jsonString(sensor.stateClass) +
            ",\"availability_topic\":" + jsonString(statusTopic(prefix, name)) +
            ",\"payload_available\":\"online\",\"payload_not_available\":\"offline\"" +
            ",\"device\":{\"identifiers\":[" + jsonString(object) +
            "],\"name\":" + jsonString(name) + ",\"model\":" + jsonString(model) +
            ",\"manufacturer\":\"Voltrane\"}}";
    return json;
}

} // namespace

// The name becomes one topic level between the prefix and measurement or status, so a slash, which
// would add a level, is refused along with the wildcards, which a topic published on cannot hold.
std::optional<std::string> instrumentNameFault(std::string_view name) {
    if (name.empty())
        return "the instrument's name is empty";
    if (name.find_first_of("#+/") != std::string_view::npos || hasControlCharacter(name))
        return "the instrument's name \"" + std::string(name) +
               "\" holds an MQTT wildcard (# or +), a slash or a control character";
    return std::nullopt;
}

std::optional<std::string> topicPrefixFault(std::string_view prefix) {
    if (prefix.empty())
        return "the topic prefix is empty";
    if (prefix.find_first_of("#+") != std::string_view::npos || hasControlCharacter(prefix))
        return "the topic prefix \"" + std::string(prefix) +
               "\" holds an MQTT wildcard (# or +) or a control character";
    // Slashes may split the prefix into levels, but none may be empty: "lab/bench" passes, while
    // "/lab", "lab/" and "lab//bench" do not.
    if (prefix.front() == '/' || prefix.back() == '/' ||
        prefix.find("//") != std::string_view::npos)
        return "the topic prefix \"" + std::string(prefix) + "\" has an empty level";
    return std::nullopt;
}

// The last path component names the device: "/dev/ttyUSB0" gives "ttyUSB0", a path with no slash
// stands as it is, and an empty path or one ending in a slash gives "voltrane".
std::string instrumentNameOfDevice(std::string_view devicePath) {
    constexpr std::string_view PseudoTerminals = "/dev/pts/";
    // A pseudo-terminal's component is a bare number, so "/dev/pts/3" gives "pts3"; "/dev/pts/"
    // alone is not longer than the prefix and falls through to "voltrane".
    if (devicePath.starts_with(PseudoTerminals) && devicePath.size() > PseudoTerminals.size())
        return "pts" + std::string(devicePath.substr(PseudoTerminals.size()));
    const std::size_t slash = devicePath.rfind('/');
    const std::string_view name =
        slash == std::string_view::npos ? devicePath : devicePath.substr(slash + 1);
    return name.empty() ? "voltrane" : std::string(name);
}

std::string measurementTopic(std::string_view prefix, std::string_view name) {
    return std::string(prefix) + "/" + std::string(name) + "/measurement";
}

std::string statusTopic(std::string_view prefix, std::string_view name) {
    return std::string(prefix) + "/" + std::string(name) + "/status";
}

// One message per Sensors entry, in its order, each marked to be retained, so the configs stay on
// the broker for Home Assistant to read whenever it subscribes.
std::vector<OutgoingMessage> discoveryConfigs(std::string_view prefix, std::string_view name,
                                              std::string_view model) {
    std::vector<OutgoingMessage> configs;
    for (const Sensor& sensor : Sensors)
        configs.push_back({"homeassistant/sensor/voltrane_" + std::string(name) + "/" +
                               std::string(quantityInfo(sensor.quantity).id) + "/config",
                           configOf(sensor, prefix, name, model), true});
    return configs;
}

std::string metricName(Quantity quantity) {
    return std::string(Metrics[std::size_t(quantity)].name);
}

// The quantity gauges and the timestamp appear only once a measurement has come and only while the
// latest row is no gap; up, the counters and the dropped stretches family are always written, the
// last even when no cause gives it a sample.
std::string metricsExposition(const MetricsSnapshot& snapshot) {
    Exposition out(snapshot.instrument);
    if (snapshot.latest && !snapshot.latest->gap) {
        const LogRow& row = *snapshot.latest;
        for (const MetricOf& metric : Metrics)
            out.gauge(metric.name,
                      std::string(quantityInfo(metric.quantity).names[2]) +
                          " of the last measurement, " + std::string(metric.unit) + ".",
                      double(row.values[std::size_t(metric.quantity)]) * metric.toBase, true);
        out.gauge("last_measurement_timestamp_seconds",
                  "When the last measurement arrived, in seconds since the epoch.",
                  double(std::chrono::duration_cast<std::chrono::milliseconds>(
                             row.time.time_since_epoch())
                             .count()) /
                      1000);
    }
    out.gauge("up", "1 while the instrument answers, 0 while it does not.", snapshot.up ? 1 : 0);
    out.counter("measurements_total", "Measurements taken from the instrument.",
                snapshot.measurements);
    out.counter("link_answers_taken_total", "Answers the receive path took whole.",
                snapshot.answersTaken);
    out.counter("link_bytes_dropped_total", "Bytes the receive path dropped as damaged.",
                snapshot.bytesDropped);
    out.family("link_stretches_dropped_total", "counter",
               "Damaged stretches the receive path dropped, by cause.");
    // Each cause is one sample with its cause label after the instrument's:
    // voltrane_link_stretches_dropped_total{instrument="bench1",cause="<cause>"} 3.
    for (const auto& [cause, count] : snapshot.stretchesDropped)
        out.sample("link_stretches_dropped_total", double(count),
                   ",cause=\"" + labelValue(cause) + "\"");
    out.counter("link_reads_repeated_total", "Reads sent again because no answer came.",
                snapshot.readsRepeated);
    out.counter("link_reconnects_total", "Times the link came back after it was lost.",
                snapshot.reconnects);
    // Left out without a broker, where mqttDropped holds no value, rather than shown as 0.
    if (snapshot.mqttDropped)
        out.counter("mqtt_messages_dropped_total",
                    "Messages dropped while the broker was away, the newest kept.",
                    *snapshot.mqttDropped);
    return out.text();
}
