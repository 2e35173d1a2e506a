// The instrument as a service on the lab's network: voltrane --serve against the simulated
// instrument, publishing to a real Mosquitto broker read by a real subscriber, and metrics
// read over HTTP and checked by promtool.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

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

extern char** environ;

namespace {

namespace fs = std::filesystem;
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

// A program of the test's own, in the background until it ends or is ended.
class Process {
public:
    Process(const std::vector<std::string>& arguments, const fs::path& out,
            const fs::path& errors) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Process() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool started() const { return pid_ > 0; }
    void signal(int number) const { ::kill(pid_, number); }
    // The exit status; -1 for a process ended by a signal or not ended within `within`.
    int wait(std::chrono::milliseconds within = 20s) {
        const auto deadline = std::chrono::steady_clock::now() + within;
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline)
                return -1;
            std::this_thread::sleep_for(20ms);
        }
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
};

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds within = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

int connectTo(int port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

// A TCP port of the loopback nobody listens on now; with `keep`, the socket that holds it
// listening.
int freePort(int* keep = nullptr) {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    if (keep) {
        ::listen(socket, 1);
        *keep = socket;
    } else {
        ::close(socket);
    }
    return ntohs(address.sin_port);
}

// The body of GET `path` on the loopback at `port`; empty when nothing answers.
std::string httpGet(int port, const std::string& path) {
    const int socket = connectTo(port);
    if (socket < 0)
        return {};
    const std::string request = "GET " + path +
                                " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                "Connection: close\r\n\r\n";
    ::send(socket, request.data(), request.size(), MSG_NOSIGNAL);
    // The server may keep the connection open: the body ends at its length.
    const timeval patience{5, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    std::string response;
    std::size_t body = std::string::npos;
    std::size_t length = 0;
    char buffer[4096];
    for (ssize_t count; (count = ::recv(socket, buffer, sizeof buffer, 0)) > 0;) {
        response.append(buffer, std::size_t(count));
        if (body == std::string::npos && (body = response.find("\r\n\r\n")) != std::string::npos) {
            body += 4;
            std::smatch match;
            const std::string head = response.substr(0, body);
            if (std::regex_search(head, match, std::regex("[Cc]ontent-[Ll]ength: *([0-9]+)")))
                length = std::stoul(match[1]);
        }
        if (body != std::string::npos && response.size() >= body + length)
            break;
    }
    ::close(socket);
    return body == std::string::npos ? std::string() : response.substr(body, length);
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// A Mosquitto broker on a free port of the loopback, its messages kept on disk across a
// restart.
class Broker {
public:
    Broker(const fs::path& folder, const std::string& extra = "")
        : folder_(folder), port(freePort()) {
        std::ofstream(folder_ / "mosquitto.conf")
            << "listener " << port << " 127.0.0.1\n"
            << (extra.empty() ? "allow_anonymous true\n" : extra) << "persistence true\n"
            << "persistence_location " << folder_.string() << "/\n";
        start();
    }

    void start() {
        process_ = std::make_unique<Process>(
            std::vector<std::string>{MOSQUITTO_PROGRAM, "-c",
                                     (folder_ / "mosquitto.conf").string()},
            folder_ / "broker.out", folder_ / "broker.log");
        waitFor([this] {
            const int socket = connectTo(port);
            ::close(socket);
            return socket >= 0;
        });
    }
    void stop() {
        process_->signal(SIGTERM);
        process_->wait();
    }

private:
    fs::path folder_;

public:
    const int port;

private:
    std::unique_ptr<Process> process_;
};

class ServeTest : public testing::Test {
protected:
    ServeTest() { ::setenv("VOLTRANE_HOME", folder.path().c_str(), 1); }

    // voltrane --serve with `options`, the simulated instrument and the broker.
    std::unique_ptr<Process> serve(const std::vector<std::string>& options,
                                   const std::string& simulator = "--simulate") {
        std::vector<std::string> arguments{VOLTRANE_PROGRAM, "--serve", simulator};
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
    ASSERT_TRUE(waitFor([&] {
        const auto status = received("voltrane/bench1/status");
        return !status.empty() && status.back() == "offline";
    }));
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
    ASSERT_TRUE(waitFor([&] {
        const auto status = received("voltrane/bench1/status");
        return !status.empty() && status.back() == "offline";
    }));
    const std::vector<int> seqs = sequence();
    EXPECT_EQ(seqs, oneTo(int(seqs.size()))) << "every seq once, in order";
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
    const auto service = serve({"--mqtt", "127.0.0.1:" + std::to_string(broker.port), "--name",
                                "bench1", "--metrics", std::to_string(metricsPort)},
                               "--simulate=--fault vanish=0.05 --vanish-for 3000 --seed 3");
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
