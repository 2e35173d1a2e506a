#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/measurement_rows.h"
#include "log/log_file.h"
#include "log/log_rows.h"

class Console;
struct Instrument_SetDataType;

// The measurement log of a running console: a listener of its live measurements and of its
// answers overdue, which writes them to a log file at the chosen interval. Rows reach the
// file every second and the disk every minute and when the log ends; a link loss is one gap
// row. The log stops by itself after its duration, and with one message naming the file
// when the file cannot be written; the measurement goes on either way.
class MeasurementLogger : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds FlushEvery{1};
    static constexpr std::chrono::seconds SyncEvery{60};

    struct Plan {
        std::string path;
        // Continue the log at `path` instead of starting it anew.
        bool append = false;
        std::chrono::seconds interval{0}; // 0: every result
        std::chrono::seconds duration{0}; // 0: until stopped
        // What the header block of a new log says; its start and interval are the log's own,
        // and what it leaves empty the console tells (its version, its port and address, the
        // instrument's model).
        LogHeader header;
    };

    explicit MeasurementLogger(Console& console);
    ~MeasurementLogger() override;

    // Starts the log; a file that cannot be created or continued is said in a message, and
    // gives false.
    bool start(const Plan& plan);
    // Ends the log: the interval open is written, then the file flushed and synced.
    void stop();

    bool running() const { return file_.has_value(); }
    std::size_t rows() const { return file_ ? file_->rows() : 0; }
    const std::string& path() const { return plan_.path; }
    // Since the log started.
    std::chrono::seconds elapsed() const;

signals:
    // A row went to the file (the next flush writes it): a result, an interval's mean or a gap.
    void rowLogged(const LogRow& row);
    // Rows reached the file: so many since the log started.
    void rowsWritten(std::size_t rows);
    // The log ended: by stop() or its duration (`why` empty), or because its file failed.
    void stopped(const QString& why);

private:
    void take(const SamplingDataType& measurement, const QDateTime& arrived);
    void overdue();
    void tick();
    void add(const std::optional<LogRow>& row);
    // The file failed: the log ends, and the user is told once.
    void fail(const LogFileError& error);
    // What the user is told of a failed file, in the console's language.
    QString failureText(const LogFileError& error) const;
    LogHeader headerOf(const Plan& plan) const;
    void end(const QString& why);

    Console& console_;
    Plan plan_;
    std::optional<LogFile> file_;
    std::unique_ptr<LogInterval> interval_;
    LogClock::time_point started_;
    QTimer ticks_;
    int ticksSinceSync_ = 0;
    MeasurementRows rows_;
};
