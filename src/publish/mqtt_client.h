#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

#include "publish/publish_queue.h"

struct mosquitto;

// Where and as whom the client connects.
struct MqttSettings {
    std::string host;
    int port = 1883;
    std::string user;     // none: no login
    std::string password; // with `user`
    std::string caFile;   // TLS with this authority's certificate; none: plain TCP
    std::string clientId;
    OutgoingMessage will; // said by the broker for a client gone without a word; no topic: none
};

// A client of an MQTT broker over the broker library's own network thread. Messages are
// delivered at QoS 1 in the order published: the library holds a small window of them in
// flight (and sends them again after a reconnect), the rest wait in a bounded queue while the
// broker is away or slow. After the first connection it reconnects by itself, waiting 1 s
// more each time, up to 30 s. Its signals come on the thread that made it.
class MqttClient : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t MostInFlight = 100;

    explicit MqttClient(MqttSettings settings, QObject* parent = nullptr);
    ~MqttClient() override;
    MqttClient(const MqttClient&) = delete;
    MqttClient& operator=(const MqttClient&) = delete;

    // Starts connecting: connected() or refused() follows. False, with the reason, when it
    // cannot even start (a CA file that cannot be read, a host that does not resolve).
    bool start(QString& reason);
    void publish(OutgoingMessage message);
    // Delivers what waits, then `last`, and disconnects; gives up after `within`.
    void finish(OutgoingMessage last, std::chrono::milliseconds within);

    std::size_t waiting() const { return queue_.size() + inFlight_.size(); }
    std::uint64_t dropped() const { return queue_.dropped(); }
    QString brokerName() const;

signals:
    void connectionMade();
    // Before the first connection: the broker refused it or could not be reached. `reason`
    // says which, as the library tells it.
    void refused(const QString& reason);
    // After a connection: the broker went away; the client tries again by itself.
    void connectionLost(const QString& reason);

private:
    void onConnect(int code);
    void onDisconnect(int code, int error);
    void onError();
    void onDelivered(int id);
    void sendWaiting();
    // The library's own account of the last failure, when it gave one.
    // `error`: errno where the library says it failed on a system call.
    QString failureReason(int code, int error);

    MqttSettings settings_;
    struct mosquitto* handle_ = nullptr;
    PublishQueue queue_;
    std::set<int> inFlight_;
    bool connected_ = false;
    bool everConnected_ = false;
    bool finishing_ = false;
    std::mutex logMutex_;
    std::string lastError_; // from the library's thread
};
