#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include "log/log_rows.h"

// A log file that cannot be created, appended to or written: the message names the file and
// says why; its kind, file and reason let a console say it in the user's language.
class LogFileError : public std::runtime_error {
public:
    enum class Kind {
        Open,          // the file cannot be created or opened
        ColumnsDiffer, // the file to continue is no log with this console's columns
        Write,         // the file cannot be read, written, synced or closed
    };

    LogFileError(Kind kind, std::string path, std::string reason);

    Kind kind() const { return kind_; }
    const std::string& path() const { return path_; }
    // What the system said, or empty.
    const std::string& reason() const { return reason_; }

private:
    Kind kind_;
    std::string path_;
    std::string reason_;
};

// A measurement log on disk, written while it runs. Rows gather in memory and reach the file
// at every flush (the console flushes at least once a second) and the disk itself at every
// sync (at least once a minute, and when the log ends), so a console killed at any moment
// leaves a log whole up to its last flush, but for a last line it may have cut short.
class LogFile {
public:
    // A new log at `path`, replacing what was there: the header block and the column header.
    static LogFile create(const std::string& path, const LogHeader& header);
    // The log at `path` continued: it must hold the column header of a log. A last line cut
    // short is ended first, so that the rows added start on a line of their own.
    static LogFile appendTo(const std::string& path);

    LogFile(LogFile&& other) noexcept;
    LogFile& operator=(LogFile&&) = delete;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;
    // Flushes and syncs what is left; a failure then goes unreported (end the log with
    // finish() to hear of it).
    ~LogFile();

    // A row added to what the next flush writes. Allocates nothing while fewer than
    // PendingCapacity bytes wait; past that it flushes first.
    void add(const LogRow& row);
    // What was added goes to the file; throws LogFileError (a full disk, a file gone away),
    // leaving the file ending in whole lines.
    void flush();
    // What was written goes to the disk; throws LogFileError.
    void sync();
    // The last flush and sync, and the file closed; throws LogFileError.
    void finish();

    const std::string& path() const { return path_; }
    // Rows added since the log was created or continued, gap rows included.
    std::size_t rows() const { return rows_; }
    // The bytes added and not flushed yet.
    std::size_t pending() const { return pending_.size(); }

    static constexpr std::size_t PendingCapacity = 64 * 1024;

private:
    LogFile(std::string path, int descriptor);
    [[noreturn]] void fail(const char* what, int error) const;
    void keepWholeLines(std::size_t written);

    std::string path_;
    int descriptor_ = -1;
    std::string pending_;
    std::size_t rows_ = 0;
};
