/*
 * Wraps a libmosquitto client whose network loop runs on its own thread. Library callbacks only
 * queue calls onto this object's thread, where onConnect, onDisconnect, onDelivered and onError
 * update the connected_, everConnected_ and finishing_ flags and emit signals. Published messages
 * wait in queue_ and move into inFlight_ through sendWaiting() while connected, up to MostInFlight
 * at a time. start() must come after construction, and finish() or the destructor stops the loop
 * thread.
 */
#include "publish/mqtt_client.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMetaObject>

#include <mosquitto.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

constexpr int KeepAliveSeconds = 30;
constexpr unsigned FirstRetrySeconds = 1;
constexpr unsigned LongestRetrySeconds = 30;

void initialiseLibraryOnce() {
    static std::once_flag once;
    // call_once makes library initialisation happen once even when clients are made on several
    // threads.
    std::call_once(once, [] { mosquitto_lib_init(); });
}

MqttClient* clientOf(void* object) {
    return static_cast<MqttClient*>(object);
}

} // namespace

MqttClient::MqttClient(MqttSettings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)) {
    initialiseLibraryOnce();
    // An empty client id passes null, so the library picks an id. If the handle cannot be made,
    // the object stays inert: start() reports it, and finish() and the destructor do nothing.
    handle_ = mosquitto_new(settings_.clientId.empty() ? nullptr : settings_.clientId.c_str(), true,
                            this);
    if (!handle_)
        return;
    mosquitto_int_option(handle_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_max_inflight_messages_set(handle_, MostInFlight);
    // A false last argument makes the wait grow by steps rather than doubling, from 1 s up to 30
    // s.
    mosquitto_reconnect_delay_set(handle_, FirstRetrySeconds, LongestRetrySeconds, false);
    // The library calls these on its own thread; the work is done on this object's.
    mosquitto_connect_callback_set(handle_, [](struct mosquitto*, void* object, int code) {
        MqttClient* client = clientOf(object);
        QMetaObject::invokeMethod(
            client, [client, code] { client->onConnect(code); }, Qt::QueuedConnection);
    });
    mosquitto_disconnect_callback_set(handle_, [](struct mosquitto*, void* object, int code) {
        MqttClient* client = clientOf(object);
        // errno is read at once on the library's thread, before any later call there can change
        // it.
        const int error = errno;
        QMetaObject::invokeMethod(
            client, [client, code, error] { client->onDisconnect(code, error); },
            Qt::QueuedConnection);
    });
    mosquitto_publish_callback_set(handle_, [](struct mosquitto*, void* object, int id) {
        MqttClient* client = clientOf(object);
        QMetaObject::invokeMethod(
            client, [client, id] { client->onDelivered(id); }, Qt::QueuedConnection);
    });
    // A failed TLS handshake is told only here: the library neither connects nor gives up.
    mosquitto_log_callback_set(
        handle_, [](struct mosquitto*, void* object, int level, const char* text) {
            if (level != MOSQ_LOG_ERR)
                return;
            MqttClient* client = clientOf(object);
            {
                // The mutex guards lastError_, which this thread writes and failureReason() swaps
                // out on the object's thread.
                std::lock_guard lock(client->logMutex_);
                client->lastError_ = text;
            }
            QMetaObject::invokeMethod(
                client, [client] { client->onError(); }, Qt::QueuedConnection);
        });
}

MqttClient::~MqttClient() {
    if (!handle_)
        return;
    // Disconnecting first lets loop_stop(), with force false, wait for the network thread to end
    // before the handle is destroyed.
    mosquitto_disconnect(handle_);
    mosquitto_loop_stop(handle_, false);
    mosquitto_destroy(handle_);
}

QString MqttClient::brokerName() const {
    return QStringLiteral("%1:%2").arg(QString::fromStdString(settings_.host)).arg(settings_.port);
}

bool MqttClient::start(QString& reason) {
    if (!handle_) {
        reason = QStringLiteral("no MQTT client could be made");
        return false;
    }
    int code = MOSQ_ERR_SUCCESS;
    // Login, TLS and the will must be set on the handle before connecting; the first failing call
    // skips the rest.
    if (!settings_.user.empty())
        code =
            mosquitto_username_pw_set(handle_, settings_.user.c_str(), settings_.password.c_str());
    if (code == MOSQ_ERR_SUCCESS && !settings_.caFile.empty())
        code = mosquitto_tls_set(handle_, settings_.caFile.c_str(), nullptr, nullptr, nullptr,
                                 nullptr);
    if (code == MOSQ_ERR_SUCCESS && !settings_.will.topic.empty())
        code = mosquitto_will_set(handle_, settings_.will.topic.c_str(),
                                  int(settings_.will.payload.size()), settings_.will.payload.data(),
                                  1, settings_.will.retain);
    // The loop thread must run before connect_async, which leaves the connection work to it.
    if (code == MOSQ_ERR_SUCCESS)
        code = mosquitto_loop_start(handle_);
    if (code == MOSQ_ERR_SUCCESS)
        code = mosquitto_connect_async(handle_, settings_.host.c_str(), settings_.port,
                                       KeepAliveSeconds);
    if (code != MOSQ_ERR_SUCCESS) {
        reason = failureReason(code, errno);
        return false;
    }
    return true;
}

void MqttClient::publish(OutgoingMessage message) {
    queue_.push(std::move(message));
    sendWaiting();
}

void MqttClient::finish(OutgoingMessage last, std::chrono::milliseconds within) {
    if (!handle_)
        return;
    publish(std::move(last));
    const QDeadlineTimer deadline(within);
    // Events are processed in 20 ms slices so that queued delivery callbacks run and sendWaiting()
    // keeps draining. The wait ends once disconnected, once nothing waits, or at the deadline.
    while (connected_ && waiting() > 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // finishing_ is set before disconnecting, so the resulting onDisconnect() emits nothing.
    finishing_ = true;
    mosquitto_disconnect(handle_);
    mosquitto_loop_stop(handle_, false);
    connected_ = false;
}

void MqttClient::onConnect(int code) {
    if (code != 0) {
        const QString reason = QString::fromUtf8(mosquitto_connack_string(code));
        if (!everConnected_) {
            // A refused login is not tried again and again.
            finishing_ = true;
            mosquitto_disconnect(handle_);
            emit refused(reason);
        } else {
            emit connectionLost(reason);
        }
        return;
    }
    connected_ = true;
    everConnected_ = true;
    emit connectionMade();
    // Messages queued while away go out as soon as the connection is made.
    sendWaiting();
}

void MqttClient::onDisconnect(int code, int error) {
    const bool wasConnected = connected_;
    connected_ = false;
    if (finishing_)
        return;
    const QString reason = failureReason(code, error);
    // Before any connection, the first failure is reported as refused once; finishing_ then
    // silences later disconnects.
    if (!everConnected_) {
        finishing_ = true;
        emit refused(reason);
    } else if (wasConnected)
        emit connectionLost(reason);
}

void MqttClient::onError() {
    // A logged error counts only before the first connection, and only once.
    if (everConnected_ || finishing_)
        return;
    finishing_ = true;
    emit refused(failureReason(MOSQ_ERR_UNKNOWN, 0));
}

void MqttClient::onDelivered(int id) {
    inFlight_.erase(id);
    sendWaiting();
}

void MqttClient::sendWaiting() {
    // Publishing stops at MostInFlight; onDelivered() frees a slot by id and calls this again.
    while (connected_ && !queue_.empty() && inFlight_.size() < MostInFlight) {
        const OutgoingMessage& message = queue_.front();
        int id = 0;
        const int code =
            mosquitto_publish(handle_, &id, message.topic.c_str(), int(message.payload.size()),
                              message.payload.data(), 1, message.retain);
        if (code != MOSQ_ERR_SUCCESS)
            return; // the connection went; the disconnect is on its way
        inFlight_.insert(id);
        queue_.pop();
    }
}

QString MqttClient::failureReason(int code, int error) {
    std::string logged;
    {
        std::lock_guard lock(logMutex_);
        // Swapping clears the stored text, so one logged error is reported once.
        logged.swap(lastError_);
    }
    if (!logged.empty())
        return QString::fromStdString(logged);
    if (code == MOSQ_ERR_ERRNO)
        return QString::fromLocal8Bit(std::strerror(error));
    return QString::fromUtf8(mosquitto_strerror(code));
}
