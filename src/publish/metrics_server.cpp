/*
 * Serves a single HTTP route whose body is built by the given callback on each request. listen()
 * opens a TCP socket and hands it to the HTTP server.
 */
#include "publish/metrics_server.h"

#include <QHostAddress>
#include <QHttpServerResponse>
#include <QTcpServer>

#include <memory>

namespace {

constexpr const char* ExpositionType = "text/plain; version=0.0.4; charset=utf-8";

} // namespace

MetricsServer::MetricsServer(std::function<std::string()> exposition)
    : exposition_(std::move(exposition)) {
    // The callback runs again for each scrape, so every response reflects the state at that
    // moment.
    http_.route("/metrics", [this] {
        return QHttpServerResponse(ExpositionType, QByteArray::fromStdString(exposition_()));
    });
}

bool MetricsServer::listen(const QString& address, quint16 port, QString& reason) {
    const QHostAddress host(address);
    // The address is only parsed, never resolved as a host name.
    if (host.isNull()) {
        reason = QStringLiteral("the metrics address \"%1\" is no IP address").arg(address);
        return false;
    }
    // If listening fails, the unique_ptr deletes the socket.
    auto tcp = std::make_unique<QTcpServer>();
    if (!tcp->listen(host, port)) {
        reason = QStringLiteral("the metrics port %1:%2 cannot be opened: %3")
                     .arg(address)
                     .arg(port)
                     .arg(tcp->errorString());
        return false;
    }
    // The HTTP server's child from here on.
    tcp->setParent(&http_);
    // Ownership passes to the HTTP server only after a successful listen.
    http_.bind(tcp.release());
    return true;
}
