// The instrument as a service on the lab's network: voltrane --serve against the simulated
// instrument, publishing to a real Mosquitto broker read by a real subscriber, and metrics
// read over HTTP and checked by promtool.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/temporary_folder.h"
#include "log/log_reader.h"
#include "shell/lab_network.h"

namespace {

namespace fs = std::filesystem;
using lab::Broker;
using lab::freePort;
using lab::httpGet;
using lab::Process;
using lab::waitFor;
using namespace std::chrono_literals;
using testing::HasSubstr;

// A certificate authority of the tests' own, made once; no broker here has its certificates.
constexpr const char* TestAuthority =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIDJzCCAg+gAwIBAgIUAMwOLd24OllB8oAz2pEyezpKHDYwDQYJKoZIhvcNAQEL\n"
    "BQAwIjEgMB4GA1UEAwwXdm9sdHJhbmUgdGVzdCBhdXRob3JpdHkwIBcNMjYxMjEz\n"
    "MjMwNjE2WhgPMjEyNjExMTkyMzA2MTZaMCIxIDAeBgNVBAMMF3ZvbHRyYW5lIHRl\n"
    "c3QgYXV0aG9yaXR5MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8AMIIBCgKCAQEAsNEP\n"
    "QWFFc9bWpIfoiIcutJAlF44+x0FlLga5DbDSjO/DESoclvHj1z6i+Zt1MJD4y2cM\n"
    "U4K+zZhYZONi3pPH/Vj1zL6oqdF089WjjzmJB9/dQOUmIGOnzZvEYpeJ/Qct236h\n"
    "eEH7PpYkQF0LLNePqiTgPh7jJ8p6IqkNS0CM+J7EPe0+D94bLRuxkIPH+HahQj8g\n"
    "PCHWxbswaJQqU5AnAclpMn5qQGwe0toD7hWYfvhDKwOoFmGj2870KnDGRFD+YUXq\n"
    "hByg379vlJO/9ssU1k1xk2y9A6HMVgwhCV113I1NCoxo37Pz4hhvjrXa7hI2jFhF\n"
    "4rOM8nSVuAeD+sjE4wIDAQABo1MwUTAdBgNVHQ4EFgQUlF/0F3GqTv4tMAXONAyg\n"
    "hYfxDIcwHwYDVR0jBBgwFoAUlF/0F3GqTv4tMAXONAyghYfxDIcwDwYDVR0TAQH/\n"
    "BAUwAwEB/zANBgkqhkiG9w0BAQsFAAOCAQEAg8hSmEk+AGvd0jQJ6jmS7muWbd7j\n"
    "doXRfkDJuhZfo8Q89tXzNqN/3X0p/7IDyM6hXxD3CGUw3WfvHKiSErBAAVJmaTI/\n"
    "VjHtM+pIeg5OZXFIJ2geqgdNxE/ux2JJTBOwu0U31OEcWVQZTMNAwq2+2h4EIM6f\n"
    "I0om5dg9cFo2dFaET3inzKrc8vku2JDIWuDQOo5Ma6024gbujbTlTcFJhCsDcO7j\n"
    "t0TlfVcLeL8u0rHh2UlStBn0BjPQ2aFcOWHnoDv8bvdx2haxvNC0aG4womZGrtor\n"
    "+/agrItLUwi6eQI6cLngmW5kHM7q7TWV8TWiH/1AWDktSveCfdA0l5Hl3w==\n"
    "-----END CERTIFICATE-----\n";

class ServeTest : public testing::Test {
protected:
    ServeTest() { ::setenv("VOLTRANE_HOME", folder.path().c_str(), 1); }

    // voltrane --serve with `options`, the simulated instrument and the broker.
    std::unique_ptr<Process> serve(const std::vector<std::string>& options,
                                   const std::vector<std::string>& link = {"--simulate"}) {
        std::vector<std::string> arguments{VOLTRANE_PROGRAM, "--serve"};
        arguments.insert(arguments.end(), link.begin(), link.end());
        arguments.insert(arguments.end(), options.begin(), options.end());
        return std::make_unique<Process>(arguments, folder / "serve.out", folder / "serve.errors");
    }
    // A subscriber to everything under voltrane/ that keeps its session across a broker
    // restart, printing "topic payload" lines.
    std::unique_ptr<Process> subscribe(const Broker& broker) {
        auto subscriber = std::make_unique<Process>(
            std::vector<std::string>{MOSQUITTO_SUB_PROGRAM, "-h", "127.0.0.1", "-p",
                                     std::to_string(broker.port), "-t", "voltrane/#", "-t",
                                     "homeassistant/#", "-v", "-q", "1", "-c", "-i",
                                     "voltrane-test-subscriber"},
            folder / "received", folder / "subscriber.errors");
        std::this_thread::sleep_for(300ms);
        return subscriber;
    }
    std::vector<std::string> received(const std::string& topic) const {
        std::vector<std::string> payloads;
        for (const std::string& line : linesOf(contentOf(folder / "received")))
            if (line.starts_with(topic + " "))
                payloads.push_back(line.substr(topic.size() + 1));
        return payloads;
    }
    // The seq of each measurement received, in the order received.
    std::vector<int> sequence() const {
        std::vector<int> seqs;
        const std::regex seq("\"seq\":([0-9]+),");
        for (const std::string& payload : received("voltrane/bench1/measurement")) {
            std::smatch match;
            if (std::regex_search(payload, match, seq))
                seqs.push_back(std::stoi(match[1]));
        }
        return seqs;
    }
    std::string errors() const { return contentOf(folder / "serve.errors"); }
    // Whether the last status received is offline.
    bool saidOffline() const {
        const std::vector<std::string> status = received("voltrane/bench1/status");
        return !status.empty() && status.back() == "offline";
    }

    TemporaryFolder folder;
};

std::vector<int> oneTo(int last) {
    std::vector<int> numbers;
    for (int k = 1; k <= last; ++k)
        numbers.push_back(k);
    return numbers;
}

// Every measurement is one retained message in order, seq counting from 1; the status says
// online while the instrument answers and offline when the service ends; the metrics pass
// promtool and hold the measurement.
TEST_F(ServeTest, PublishesEveryMeasurementItsStatusAndMetrics) {
    Broker broker(folder / "");
    const auto subscriber = subscribe(broker);
    const int metricsPort = freePort();
    const auto service = serve({"--mqtt", "127.0.0.1:" + std::to_string(broker.port), "--name",
                                "bench1", "--metrics", std::to_string(metricsPort),
                                "--ha-discovery", "--log", (folder / "bench1.csv").string()});
    ASSERT_TRUE(waitFor([&] { return sequence().size() >= 5; })) << errors();
    const std::string metrics = httpGet(metricsPort, "/metrics");
    std::ofstream(folder / "metrics.txt") << metrics;
    EXPECT_EQ(std::system((std::string(PROMTOOL_PROGRAM) + " check metrics < " +
                           (folder / "metrics.txt").string() + " >" +
                           (folder / "promtool.out").string() + " 2>&1")
                              .c_str()),
              0)
        << contentOf(folder / "promtool.out");
    EXPECT_THAT(metrics,
                testing::ContainsRegex(
                    "\nvoltrane_voltage_rms_volts\\{instrument=\"bench1\"\\} 2(19\\.9|20)"));
    EXPECT_THAT(metrics, HasSubstr("\nvoltrane_up{instrument=\"bench1\"} 1\n"));
    EXPECT_EQ(httpGet(metricsPort, "/elsewhere").find("voltrane_"), std::string::npos);

    service->signal(SIGTERM);
    EXPECT_EQ(service->wait(), 0) << errors();
    ASSERT_TRUE(waitFor([&] { return saidOffline(); }));
    const std::vector<int> seqs = sequence();
    EXPECT_EQ(seqs, oneTo(int(seqs.size())));
    EXPECT_EQ(errors(), "voltrane: ended after " + std::to_string(seqs.size()) +
                            " measurements; 0 messages dropped while the broker was away, 0 "
                            "undelivered\n");
    const std::optional<LogSeries> log = readLog(contentOf(folder / "bench1.csv"));
    ASSERT_TRUE(log);
    EXPECT_EQ(log->rows(), seqs.size()) << "the log in the same process has every measurement";
    const std::vector<std::string> status = received("voltrane/bench1/status");
    EXPECT_THAT(status, testing::Contains("online"));
    EXPECT_THAT(received("voltrane/bench1/measurement").front(),
                testing::MatchesRegex("\\{\"time\":\"[0-9T:.+-]+\",\"seq\":1,\"voltage_rms_v\":"
                                      ".*,\"current_range\":\"[^\"]+\"\\}"));
    EXPECT_THAT(received("homeassistant/sensor/voltrane_bench1/voltage_rms/config").at(0),
                HasSubstr("\"state_topic\":\"voltrane/bench1/measurement\""));
    EXPECT_EQ(httpGet(metricsPort, "/metrics"), "") << "the port is closed with the service";
}

// A broker that goes away for seconds and comes back loses nothing: what was measured
// meanwhile waits and arrives in order.
TEST_F(ServeTest, ABrokerRestartLosesNothing) {
    Broker broker(folder / "");
    const auto subscriber = subscribe(broker);
    const auto service =
        serve({"--mqtt", "127.0.0.1:" + std::to_string(broker.port), "--name", "bench1"});
    ASSERT_TRUE(waitFor([&] { return sequence().size() >= 3; })) << errors();
    broker.stop();
    std::this_thread::sleep_for(3s);
    const std::size_t before = sequence().size();
    broker.start();
    // The client tries again after 1 s, 2 s, ...; everything measured arrives.
    ASSERT_TRUE(waitFor([&] { return sequence().size() > before + 20; }, 20s)) << errors();
    service->signal(SIGINT);
    EXPECT_EQ(service->wait(), 0) << errors();
    ASSERT_TRUE(waitFor([&] { return saidOffline(); }));
    const std::vector<int> seqs = sequence();
    EXPECT_EQ(seqs, oneTo(int(seqs.size()))) << "every seq once, in order";
}

// A service that dies without a word is said offline by the broker, its last will.
TEST_F(ServeTest, ADeadServiceIsOfflineByItsLastWill) {
    Broker broker(folder / "");
    const auto subscriber = subscribe(broker);
    const auto service =
        serve({"--mqtt", "127.0.0.1:" + std::to_string(broker.port), "--name", "bench1"});
    ASSERT_TRUE(waitFor([&] { return sequence().size() >= 2; })) << errors();
    service->signal(SIGKILL);
    service->wait();
    EXPECT_TRUE(waitFor([&] { return saidOffline(); }));
}

// What would leave a service half running ends it at start with one line and status 1:
// a broker that refuses the login or is not there, a TLS handshake that fails, a metrics
// port in use, a name that cannot be a topic level.
TEST_F(ServeTest, AFaultAtStartIsOneLineAndStatusOne) {
    Broker locked(folder / "", "allow_anonymous false\n");
    int holder = -1;
    const int taken = freePort(&holder);
    const int nobody = freePort();
    std::ofstream(folder / "password") << "secret\n";
    std::ofstream(folder / "ca.pem") << TestAuthority;
    const std::string brokerAt = "127.0.0.1:" + std::to_string(locked.port);
    const struct {
        std::vector<std::string> options;
        std::string said;
    } cases[] = {
        {{"--mqtt", brokerAt, "--mqtt-user", "bench", "--mqtt-password-file",
          (folder / "password").string()},
         "voltrane: the connection to the MQTT broker at " + brokerAt +
             " failed: Connection Refused: not authorised.\n"},
        {{"--mqtt", "127.0.0.1:" + std::to_string(nobody)},
         "voltrane: the connection to the MQTT broker at 127.0.0.1:" + std::to_string(nobody) +
             " failed: Connection refused\n"},
        {{"--mqtt", brokerAt, "--mqtt-tls", (folder / "ca.pem").string()},
         "voltrane: the connection to the MQTT broker at " + brokerAt + " failed: OpenSSL Error"},
        {{"--metrics", std::to_string(taken)},
         "voltrane: the metrics port 127.0.0.1:" + std::to_string(taken) + " cannot be opened: "},
        {{"--mqtt", brokerAt, "--name", "bench#1"},
         "voltrane: the instrument's name \"bench#1\" holds an MQTT wildcard"},
        {{"--mqtt", brokerAt, "--mqtt-topic", "lab//x"},
         "voltrane: the topic prefix \"lab//x\" has an empty level"},
    };
    for (const auto& c : cases) {
        const auto service = serve(c.options);
        EXPECT_EQ(service->wait(), 1) << c.said;
        const std::string said = errors();
        EXPECT_THAT(said, testing::StartsWith(c.said));
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    ::close(holder);
}

// The instrument gone and back: offline and online on the status topic, the metrics' up
// following, and seq going on where it was.
TEST_F(ServeTest, AnInstrumentGoneAndBackIsOfflineThenOnline) {
    Broker broker(folder / "");
    const auto subscriber = subscribe(broker);
    const int metricsPort = freePort();
    // The instrument behind a link of its own: the pseudo-terminal it leaves is soon another
    // program's, and the port's lock goes by the name opened.
    const fs::path link = folder / "instrument";
    Process instrument({(fs::path(VOLTRANE_PROGRAM).parent_path() / "voltrane-sim").string(),
                        "--link", link.string(), "--fault", "vanish=0.05", "--vanish-for", "3000",
                        "--seed", "3"},
                       folder / "simulator.out", folder / "simulator.errors");
    ASSERT_TRUE(waitFor([&] { return fs::exists(link); }));
    const auto service = serve({"--mqtt", "127.0.0.1:" + std::to_string(broker.port), "--name",
                                "bench1", "--metrics", std::to_string(metricsPort)},
                               {"--usb", "--port", link.string()});
    const auto wentOffline = [&] {
        const auto status = received("voltrane/bench1/status");
        const auto online = std::find(status.begin(), status.end(), "online");
        return std::find(online, status.end(), "offline") != status.end();
    };
    ASSERT_TRUE(waitFor(wentOffline, 30s)) << errors();
    EXPECT_THAT(httpGet(metricsPort, "/metrics"),
                HasSubstr("\nvoltrane_up{instrument=\"bench1\"} 0\n"))
        << "while the instrument is away";
    ASSERT_TRUE(waitFor(
        [&] {
            const auto status = received("voltrane/bench1/status");
            return std::count(status.begin(), status.end(), "online") >= 2;
        },
        30s))
        << errors();
    service->signal(SIGTERM);
    EXPECT_EQ(service->wait(), 0) << errors();
    const std::vector<std::string> status = received("voltrane/bench1/status");
    const auto firstOnline = std::find(status.begin(), status.end(), "online");
    ASSERT_NE(firstOnline, status.end());
    EXPECT_NE(std::find(firstOnline, status.end(), "offline"), status.end());
    const std::vector<int> seqs = sequence();
    EXPECT_EQ(seqs, oneTo(int(seqs.size())));
}

} // namespace
