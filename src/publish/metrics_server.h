#pragma once

#include <QHttpServer>
#include <QString>

#include <functional>
#include <string>

// Serves a Prometheus text exposition at /metrics over HTTP, made afresh for each scrape.
class MetricsServer {
public:
    explicit MetricsServer(std::function<std::string()> exposition);

    // Listens at `address` (an IP address) and `port`. False, with the reason naming the
    // address, when it cannot: a port in use, an address not of this machine.
    bool listen(const QString& address, quint16 port, QString& reason);

private:
    std::function<std::string()> exposition_;
    QHttpServer http_;
};
