/*
 * Writes a console's live measurements to a log file, passing each result through a LogInterval
 * that hands back a row, or nothing yet, for the chosen interval. A one-second QTimer closes
 * intervals, flushes the file, syncs it every SyncEvery, and ends the log once its duration has
 * passed. Every row goes through add, and every LogFileError goes through fail, which ends the log
 * via end. Any add can therefore drop the file, which is why callers check file_ again after one.
 * start ends a running log first, and stop writes the open interval, then finishes the file and
 * reports its rows.
 */
#include "console/measurement_logger.h"

#include <QDateTime>

#include "base/language_entries.h"
#include "console/console.h"
#include "vcl/console_window.h"
#include "vcl/dialogs.h"

// The timer fires every FlushEvery (1000 ms); the logger hears the console's measurements and
// overdue answers, and rows_ hears its settings.
MeasurementLogger::MeasurementLogger(Console& console) : console_(console), rows_(console) {
    ticks_.setInterval(std::chrono::milliseconds(FlushEvery));
    connect(&ticks_, &QTimer::timeout, this, &MeasurementLogger::tick);
    connect(&console_, &Console::measurementTaken, this, &MeasurementLogger::take);
    connect(&console_, &Console::answersOverdue, this, &MeasurementLogger::overdue);
}

MeasurementLogger::~MeasurementLogger() = default;

bool MeasurementLogger::start(const Plan& plan) {
    // Ending a running log first means two files are never open. started_ is set before the file
    // is made, so headerOf stamps the header with this start.
    stop();
    plan_ = plan;
    started_ = LogClock::now();
    try {
        // Appending writes no header. If the file fails, file_ stays empty, so running() is false
        // and the timer is never started.
        file_.emplace(plan.append ? LogFile::appendTo(plan.path)
                                  : LogFile::create(plan.path, headerOf(plan)));
    } catch (const LogFileError& error) {
        showWarning(failureText(error));
        return false;
    }
    interval_ = std::make_unique<LogInterval>(plan.interval);
    ticksSinceSync_ = 0;
    ticks_.start();
    return true;
}

void MeasurementLogger::stop() {
    if (!file_)
        return;
    // Writing the open interval can fail and end the log, so file_ is checked again.
    add(interval_->closeBeforeGap());
    if (!file_)
        return;
    try {
        // A failing finish goes to fail, so stopped carries the message rather than an empty
        // reason.
        file_->finish();
    } catch (const LogFileError& error) {
        fail(error);
        return;
    }
    emit rowsWritten(file_->rows());
    end({});
}

std::chrono::seconds MeasurementLogger::elapsed() const {
    // Floored: 59.9 s since the start reads as 59.
    return file_ ? std::chrono::floor<std::chrono::seconds>(LogClock::now() - started_)
                 : std::chrono::seconds{0};
}

void MeasurementLogger::take(const SamplingDataType& measurement, const QDateTime& arrived) {
    if (!file_)
        return;
    // A row is written only when the LogInterval hands one back.
    add(interval_->add(rows_.rowOf(measurement, arrived)));
}

// One gap row for a silence, after the results that came before it.
void MeasurementLogger::overdue() {
    if (!file_)
        return;
    add(interval_->closeBeforeGap());
    add(gapRow(LogClock::now()));
}

LogHeader MeasurementLogger::headerOf(const Plan& plan) const {
    LogHeader header = plan.header;
    header.start = started_;
    header.interval = plan.interval;
    if (header.console.empty())
        header.console = "Voltrane " VOLTRANE_VERSION;
    if (header.instrument.empty())
        header.instrument =
            rows_.model() ? "KTR3310, model " + std::to_string(*rows_.model()) : "KTR3310";
    if (header.port.empty()) {
        header.port = console_.port.DevicePath();
        header.address = console_.link.instrumentAddress();
    }
    return header;
}

QString MeasurementLogger::failureText(const LogFileError& error) const {
    // Open and ColumnsDiffer have their own messages, and any other kind counts as a write
    // failure. The text is the trimmed message, then the path, then the reason if there is one.
    const std::size_t entry = error.kind() == LogFileError::Kind::Open ? MessageEntry::LogCannotOpen
                              : error.kind() == LogFileError::Kind::ColumnsDiffer
                                  ? MessageEntry::LogColumnsDiffer
                                  : MessageEntry::LogWriteFailed;
    QString text = console_.window().message(entry).trimmed() + QLatin1Char('\n') +
                   QString::fromStdString(error.path());
    if (!error.reason().empty())
        text += QLatin1Char('\n') + QString::fromStdString(error.reason());
    return text;
}

void MeasurementLogger::tick() {
    if (!file_)
        return;
    const LogClock::time_point now = LogClock::now();
    // Closing the interval can write a row and fail, which ends the log, hence the second check.
    add(interval_->close(now));
    if (!file_)
        return;
    try {
        file_->flush();
        // The count of ticks times FlushEvery is weighed against SyncEvery: on the 60th tick, 60 s
        // >= 60 s, the file is synced and the count starts again.
        if (++ticksSinceSync_ * FlushEvery >= SyncEvery) {
            ticksSinceSync_ = 0;
            file_->sync();
        }
    } catch (const LogFileError& error) {
        fail(error);
        return;
    }
    emit rowsWritten(file_->rows());
    // A duration of 0 never ends the log; otherwise the first tick at or past the duration stops
    // it, so it runs up to a second longer.
    if (plan_.duration.count() > 0 && now - started_ >= plan_.duration)
        stop();
}

void MeasurementLogger::add(const std::optional<LogRow>& row) {
    if (!row || !file_)
        return;
    try {
        file_->add(*row);
    } catch (const LogFileError& error) {
        fail(error);
        return;
    }
    // rowLogged is told only after the file has taken the row.
    emit rowLogged(*row);
}

void MeasurementLogger::fail(const LogFileError& error) {
    const QString message = failureText(error);
    // The message is built once; stopped carries it, then the warning shows it.
    end(message);
    showWarning(message);
}

void MeasurementLogger::end(const QString& why) {
    // With file_ reset, running() is false and every handler returns at once until the next start.
    ticks_.stop();
    file_.reset();
    interval_.reset();
    emit stopped(why);
}
