#pragma once

#include <QHttpServer>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <memory>
#include <string>

// Serves a Prometheus text exposition at /metrics over HTTP, made afresh for each scrape.
class MetricsServer {
public:
    explicit MetricsServer(std::function<std::string()> exposition);

    // Listens at `address` (an IP address) and `port`. False, with the reason naming the
    // address, when it cannot: a port in use, an address not of this machine.
    bool listen(const QString& address, quint16 port, QString& reason);
    quint16 port() const { return tcp_ ? tcp_->serverPort() : 0; }

private:
    std::function<std::string()> exposition_;
    QHttpServer http_;
    QTcpServer* tcp_ = nullptr; // a child of http_ once listening
};
