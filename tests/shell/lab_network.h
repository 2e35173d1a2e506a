#pragma once

// The lab's network as tests meet it: programs run in the background, the loopback's free
// ports, an HTTP GET, and a real Mosquitto broker.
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
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "base/spawned_process.h"

namespace lab {

using namespace std::chrono_literals;
using ::Process;
using ::waitFor;

inline int connectTo(int port) {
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
inline int freePort(int* keep = nullptr) {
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
inline std::string httpGet(int port, const std::string& path) {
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

// A Mosquitto broker on a free port of the loopback, its messages kept on disk across a
// restart.
class Broker {
public:
    Broker(const std::filesystem::path& folder, const std::string& extra = "")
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
    std::filesystem::path folder_;

public:
    const int port;

private:
    std::unique_ptr<Process> process_;
};

} // namespace lab
