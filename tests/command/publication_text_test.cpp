// What an instrument publishes as text: names that can be topics, the metrics a Prometheus
// server scrapes, the configs Home Assistant discovers.
#include <gmock/gmock.h>

#include <chrono>
#include <limits>

#include "command/publication_text.h"
#include "files/known_measurement.h"

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using testing::HasSubstr;

TEST(PublicationNames, RefuseWhatCannotBeATopicLevel) {
    // Each text is checked both as an instrument name and as a topic prefix: only the prefix may
    // hold slashes, and only between non-empty levels; neither may be empty or hold a wildcard or
    // a control character; non-ASCII letters and spaces are accepted.
    const struct {
        const char* text;
        bool nameFits;
        bool prefixFits;
    } cases[] = {
        {"bench1", true, true},     {"ttyUSB0", true, true},     {"lab/benches", false, true},
        {"bench#", false, false},   {"a+b", false, false},       {"", false, false},
        {"/lab", false, false},     {"lab/", false, false},      {"lab//b", false, false},
        {"bench\n1", false, false}, {"Prüfplatz 3", true, true},
    };
    for (const auto& c : cases) {
        // The fault functions return an optional message, and having no message means the text
        // fits.
        EXPECT_EQ(!instrumentNameFault(c.text), c.nameFits) << c.text;
        EXPECT_EQ(!topicPrefixFault(c.text), c.prefixFits) << c.text;
    }
    EXPECT_EQ(instrumentNameFault("bench#").value_or(""),
              "the instrument's name \"bench#\" holds an MQTT wildcard (# or +), a slash or a "
              "control character");
    // The name is the device path's last component, except that /dev/pts/3 becomes "pts3"; an
    // empty device gives "voltrane".
    const std::pair<const char*, const char*> devices[] = {
        {"/dev/ttyUSB0", "ttyUSB0"},
        {"/dev/serial/by-id/usb-KTR-if00", "usb-KTR-if00"},
        {"/dev/pts/3", "pts3"},
        {"", "voltrane"},
    };
    for (const auto& [device, name] : devices)
        EXPECT_EQ(instrumentNameOfDevice(device), name) << device;
    // Topics are built as prefix, name, then "measurement" or "status", joined by slashes.
    EXPECT_EQ(measurementTopic("lab/benches", "bench1"), "lab/benches/bench1/measurement");
    EXPECT_EQ(statusTopic("voltrane", "bench1"), "voltrane/bench1/status");
}

// Written by hand from the known measurement: base units (THD as a ratio, watt-hours as
// joules), nine significant digits of a float, the instrument's label escaped.
TEST(MetricsExposition, HoldsTheLastMeasurementInBaseUnitsAndTheCounters) {
    MetricsSnapshot snapshot;
    snapshot.instrument = "bench \"1\"";
    snapshot.latest =
        logRowOf(knownMeasurement(), LogClock::time_point(1'797'200'000'250ms), "600 V", "2.0 A");
    snapshot.up = true;
    snapshot.measurements = 12;
    snapshot.answersTaken = 14;
    snapshot.bytesDropped = 9;
    snapshot.stretchesDropped = {{"bad_crc", 2}};
    snapshot.readsRepeated = 1;
    snapshot.reconnects = 3;
    snapshot.mqttDropped = 0;
    const std::string text = metricsExposition(snapshot);
    // HELP and TYPE lines come before each metric, and the label value escapes its quotation marks
    // with backslashes.
    EXPECT_THAT(text,
                testing::StartsWith(
                    "# HELP voltrane_voltage_rms_volts U RMS of the last measurement, in "
                    "volts.\n"
                    "# TYPE voltrane_voltage_rms_volts gauge\n"
                    "voltrane_voltage_rms_volts{instrument=\"bench \\\"1\\\"\"} 229.876404\n"));
    for (const char* line :
         {"voltrane_voltage_thd_ratio{instrument=\"bench \\\"1\\\"\"} 0.0625\n",
          "voltrane_energy_joules{instrument=\"bench \\\"1\\\"\"} 4.44444451e+11\n",
          "voltrane_last_measurement_timestamp_seconds{instrument=\"bench \\\"1\\\"\"} "
          "1797200000.25\n",
          "# TYPE voltrane_up gauge\nvoltrane_up{instrument=\"bench \\\"1\\\"\"} 1\n",
          "# TYPE voltrane_link_bytes_dropped_total counter\n"
          "voltrane_link_bytes_dropped_total{instrument=\"bench \\\"1\\\"\"} 9\n",
          "voltrane_link_stretches_dropped_total{instrument=\"bench \\\"1\\\"\",cause=\"bad_crc\"} "
          "2\n",
          "voltrane_link_reconnects_total{instrument=\"bench \\\"1\\\"\"} 3\n",
          "voltrane_mqtt_messages_dropped_total{instrument=\"bench \\\"1\\\"\"} 0\n"})
        EXPECT_THAT(text, HasSubstr(line));
}

// Before the first measurement, or after a link loss row, no stale value is offered.
TEST(MetricsExposition, OffersNoValueWithoutAMeasurement) {
    // A default snapshot has no latest row and up unset, so no quantity is written and up reads 0;
    // mqttDropped is left unset, so no mqtt line appears, whereas the test above set it to 0 and
    // got a line.
    MetricsSnapshot snapshot;
    snapshot.instrument = "bench1";
    const std::string text = metricsExposition(snapshot);
    EXPECT_THAT(text, testing::Not(HasSubstr("voltage_rms")));
    EXPECT_THAT(text, HasSubstr("voltrane_up{instrument=\"bench1\"} 0\n"));
    EXPECT_THAT(text, testing::Not(HasSubstr("mqtt")));
}

TEST(DiscoveryConfigs, DescribeTheMainQuantitiesAsSensorsOfOneDevice) {
    const std::vector<OutgoingMessage> configs = discoveryConfigs("lab", "bench1", "KTR3310");
    // Eight configs, all retained, so a Home Assistant that connects later still receives them
    // from the broker.
    ASSERT_EQ(configs.size(), 8u);
    for (const OutgoingMessage& config : configs)
        EXPECT_TRUE(config.retain) << config.topic;
    // The discovery topic is homeassistant/sensor, then the object id "voltrane_" plus the name,
    // then the quantity, then "config"; the value_template reads voltage_rms_v from the
    // measurement JSON, so these configs and measurementJson's keys must stay in step.
    EXPECT_EQ(configs[0].topic, "homeassistant/sensor/voltrane_bench1/voltage_rms/config");
    EXPECT_EQ(configs[0].payload,
              "{\"name\":\"U RMS\",\"unique_id\":\"voltrane_bench1_voltage_rms\","
              "\"state_topic\":\"lab/bench1/measurement\","
              "\"value_template\":\"{{ value_json.voltage_rms_v }}\","
              "\"unit_of_measurement\":\"V\",\"device_class\":\"voltage\","
              "\"state_class\":\"measurement\",\"availability_topic\":\"lab/bench1/status\","
              "\"payload_available\":\"online\",\"payload_not_available\":\"offline\","
              "\"device\":{\"identifiers\":[\"voltrane_bench1\"],\"name\":\"bench1\","
              "\"model\":\"KTR3310\",\"manufacturer\":\"Voltrane\"}}");
    // The last config is the energy sensor in Wh with state_class total, unlike the others, which
    // are measurements.
    EXPECT_THAT(configs.back().payload, HasSubstr("\"unit_of_measurement\":\"Wh\","
                                                  "\"device_class\":\"energy\","
                                                  "\"state_class\":\"total\""));
}

} // namespace
