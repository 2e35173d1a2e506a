/*
 * Writes measurement rows to a CSV log through a POSIX file descriptor, collecting text in
 * pending_ and writing it out in blocks. create truncates the file and writes the header block and
 * column header at once. appendTo accepts an existing file only if its column header matches. add
 * buffers rows and flushes once the buffer passes PendingCapacity. finish flushes, syncs and
 * closes; the destructor calls it and swallows its errors. Every failure throws a LogFileError,
 * whose text errorText composes.
 */
#include "log/log_file.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/csv_text.h"

namespace {

// How much of a log's beginning holds its header block and column header at the most.
constexpr std::size_t HeaderReach = 64 * 1024;

int openOrThrow(const std::string& path, int flags) {
    // O_CLOEXEC keeps the descriptor out of child processes; mode 0644 applies only when the file
    // is created.
    const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (descriptor < 0)
        throw LogFileError(LogFileError::Kind::Open, path, std::strerror(errno));
    return descriptor;
}

std::string_view withoutLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

// The first line of `head` that is no comment, without its line end; empty when none ends.
std::string_view columnHeaderIn(std::string_view head) {
    // Example: "#a\n#b\nt,u\n" gives "t,u". A head cut off before its first non-comment line ends
    // gives empty, so appendTo refuses the file.
    while (!head.empty()) {
        const std::size_t end = head.find('\n');
        if (end == std::string_view::npos)
            return {};
        const std::string_view line = head.substr(0, end + 1);
        if (!line.starts_with('#'))
            return withoutLineEnd(line);
        head.remove_prefix(end + 1);
    }
    return {};
}

std::string errorText(LogFileError::Kind kind, const std::string& path, const std::string& reason) {
    switch (kind) {
    case LogFileError::Kind::Open:
        return "The log \"" + path + "\" cannot be opened: " + reason;
    case LogFileError::Kind::ColumnsDiffer:
        return "The file \"" + path +
               "\" is not a measurement log with the columns of this console; choose another "
               "file or start a new log.";
    case LogFileError::Kind::Write:
        break;
    }
    return "The log \"" + path + "\" " + reason;
}

} // namespace

LogFileError::LogFileError(Kind kind, std::string path, std::string reason)
    : std::runtime_error(errorText(kind, path, reason)), kind_(kind), path_(std::move(path)),
      reason_(std::move(reason)) {}

LogFile::LogFile(std::string path, int descriptor)
    : path_(std::move(path)), descriptor_(descriptor) {
    // Capacity covers the flush limit plus one row, since add appends a row while the buffer is
    // still at or below PendingCapacity.
    pending_.reserve(PendingCapacity + LogRowCapacity);
}

LogFile::LogFile(LogFile&& other) noexcept
    : path_(std::move(other.path_)), descriptor_(std::exchange(other.descriptor_, -1)),
      pending_(std::move(other.pending_)), rows_(other.rows_) {}

LogFile::~LogFile() {
    if (descriptor_ < 0)
        return;
    try {
        finish();
    } catch (const LogFileError&) {
        // Said by finish() to whoever ends a log; a log dropped unfinished has no one to tell.
    }
}

LogFile LogFile::create(const std::string& path, const LogHeader& header) {
    LogFile log(path, openOrThrow(path, O_WRONLY | O_CREAT | O_TRUNC));
    log.pending_ += logHeaderBlock(header);
    log.pending_ += logColumnHeader();
    log.flush();
    return log;
}

LogFile LogFile::appendTo(const std::string& path) {
    LogFile log(path, openOrThrow(path, O_RDWR | O_APPEND));
    std::string head(HeaderReach, '\0');
    // pread reads from offset 0 even with O_APPEND; a file shorter than HeaderReach fills only
    // part of head.
    const ssize_t read = ::pread(log.descriptor_, head.data(), head.size(), 0);
    if (read < 0)
        log.fail("cannot be read", errno);
    head.resize(std::size_t(read));
    // An empty file has no column header, so it fails this comparison as well.
    if (columnHeaderIn(head) != withoutLineEnd(logColumnHeader()))
        throw LogFileError(LogFileError::Kind::ColumnsDiffer, path, {});
    if (!head.empty()) {
        struct stat status {};
        char last = '\n';
        // A file whose last byte is not a line end gets one before the first new row, so that row
        // starts on its own line.
        if (::fstat(log.descriptor_, &status) != 0 ||
            ::pread(log.descriptor_, &last, 1, status.st_size - 1) != 1)
            log.fail("cannot be read", errno);
        if (last != '\n')
            log.pending_ += CsvLineEnd;
    }
    return log;
}

void LogFile::add(const LogRow& row) {
    // The flush comes before the append, so the buffer can exceed PendingCapacity by one row.
    if (pending_.size() > PendingCapacity)
        flush();
    appendLogRow(pending_, row);
    ++rows_;
}

// What was written stays written when a write fails: only the rest waits.
void LogFile::flush() {
    std::size_t done = 0;
    while (done < pending_.size()) {
        const ssize_t written =
            ::write(descriptor_, pending_.data() + done, pending_.size() - done);
        // An interrupted write is retried. A write of zero bytes is reported as ENOSPC.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int error = written < 0 ? errno : ENOSPC;
            keepWholeLines(done);
            fail("cannot be written", error);
        }
        done += std::size_t(written);
    }
    pending_.clear();
}

// A write that failed part way leaves the file ending in whole lines: the part of a line it
// wrote is cut off again, and waits with the rest.
void LogFile::keepWholeLines(std::size_t written) {
    // Example: pending "a\nbc\nde" with 6 bytes written. The last line end is at 4, so whole is 5
    // and one byte ("d") is cut from the file, leaving pending_ as "de".
    const std::size_t lineEnd = std::string_view(pending_).substr(0, written).rfind('\n');
    const std::size_t whole = lineEnd == std::string_view::npos ? 0 : lineEnd + 1;
    const off_t end = ::lseek(descriptor_, 0, SEEK_END);
    // The size check keeps the truncation from going below the start of the file.
    if (end >= off_t(written - whole))
        static_cast<void>(::ftruncate(descriptor_, end - off_t(written - whole)));
    pending_.erase(0, whole);
}

void LogFile::sync() {
    if (::fdatasync(descriptor_) != 0)
        fail("cannot be saved to the disk", errno);
}

void LogFile::finish() {
    if (descriptor_ < 0)
        return;
    flush();
    sync();
    // The descriptor is cleared before close, so a failing close is reported only once. If flush
    // or sync throws, the descriptor stays set and the destructor tries finish again.
    const int descriptor = std::exchange(descriptor_, -1);
    if (::close(descriptor) != 0)
        fail("cannot be closed", errno);
}

void LogFile::fail(const char* what, int error) const {
    throw LogFileError(LogFileError::Kind::Write, path_,
                       std::string(what) + ": " + std::strerror(error));
}
