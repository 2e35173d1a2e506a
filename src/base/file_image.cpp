/*
 * Reads files whole through POSIX descriptors and replaces files atomically. AtomicFile opens a
 * fresh temporary file beside the target, after following symbolic links; commit then syncs it,
 * closes it and renames it over the target, so the target holds either the old content or all of
 * the new. The call order is: construct, write any number of times, then commit once. After commit
 * or any failure the descriptor is -1, so later writes throw, and destroying an uncommitted file
 * removes its temporary. Every error becomes a FileError naming the quoted path and the system
 * message.
 */
#include "base/file_image.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string inQuotes(const std::string& path) {
    return "\"" + path + "\"";
}

[[noreturn]] void throwSystemError(std::string_view action, const std::string& path, int error) {
    throw FileError(std::string(action) + " " + inQuotes(path) + ": " + std::strerror(error));
}

// Closes the descriptor when the scope ends, so every path out of a reader closes it.
class FileDescriptor {
public:
    // Ownership of the descriptor is taken; a negative value closes nothing, so a failed open can
    // be wrapped before it is checked.
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads until `buffer` is full or the file ends; returns the bytes read, or -1 with errno.
ssize_t readFully(int fd, std::span<std::byte> buffer) {
    std::size_t done = 0;
    while (done < buffer.size()) {
        // A short read is not an error; the loop asks for the rest. EINTR retries the same read.
        ssize_t n = ::read(fd, buffer.data() + done, buffer.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        // At end of file fewer bytes than the buffer size are returned, and the caller must
        // compare.
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

bool writeFully(int fd, std::span<const std::byte> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // A zero-byte write with bytes left would loop forever, so it is reported as EIO.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A symbolic link keeps pointing at the saved file: the file it names is replaced. The
// links are followed one by one, as a link to a file not yet there must be kept too.
std::filesystem::path resolvedTarget(const std::string& path) {
    std::error_code error;
    std::filesystem::path target(path);
    // At most 40 hops, so a cycle of links ends; the loop stops at the first name that is not a
    // link, even if nothing exists there.
    for (int hop = 0; hop < 40 && std::filesystem::is_symlink(target, error); ++hop) {
        std::filesystem::path next = std::filesystem::read_symlink(target, error);
        if (error)
            break;
        // A relative link is resolved against the link's own folder: /a/b pointing at c gives
        // /a/c.
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

// Creates a fresh temporary file beside `target`; the process umask applies to its mode.
int createTemporaryBeside(const std::filesystem::path& target, std::string& temporaryPath) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path folder = target.parent_path();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // The process id plus a counter shared by all calls keeps names from colliding between
        // processes and between files in one process.
        std::string name = "." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) +
                           "-" + std::to_string(counter++);
        temporaryPath = (folder / name).string();
        // O_EXCL makes open fail rather than reuse an existing file; mode 0666 is reduced by the
        // umask.
        int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name clash tries the next name, for up to 1000 names; any other error returns -1
        // at once.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

void syncFolder(const std::filesystem::path& target) {
    std::filesystem::path folder = target.parent_path();
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd); // the rename is already done; a failed folder sync loses nothing
        ::close(fd);
    }
}

} // namespace

void readFileImage(const std::string& path, std::span<std::byte> target) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        throwSystemError("Cannot open", path, errno);
    // Reading into a separate buffer leaves target untouched when the read fails or comes up
    // short. Only target.size() bytes are read, so a longer file is accepted and its tail ignored.
    std::vector<std::byte> buffer(target.size());
    ssize_t found = readFully(file.get(), buffer);
    if (found < 0)
        throwSystemError("Cannot read", path, errno);
    // Example: 100 bytes expected and 60 found throws "the file is too short, 100 bytes expected,
    // 60 found."
    if (static_cast<std::size_t>(found) < target.size())
        throw FileError("Cannot read " + inQuotes(path) + ": the file is too short, " +
                        std::to_string(target.size()) + " bytes expected, " +
                        std::to_string(found) + " found.");
    std::memcpy(target.data(), buffer.data(), target.size());
}

std::string readWholeFile(const std::string& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        throwSystemError("Cannot open", path, errno);
    std::string content;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t found = ::read(file.get(), chunk, sizeof chunk);
        if (found < 0 && errno == EINTR)
            continue;
        if (found < 0)
            throwSystemError("Cannot read", path, errno);
        if (found == 0)
            return content;
        // The file is read in 64 KiB chunks until read returns 0, so a file of any size ends up
        // whole in content.
        content.append(chunk, std::size_t(found));
    }
}

AtomicFile::AtomicFile(const std::string& path) : path_(path), target_(resolvedTarget(path)) {
    fd_ = createTemporaryBeside(target_, temporaryPath_);
    if (fd_ < 0)
        throwSystemError("Cannot create a file beside", path_, errno);
    struct stat old {};
    // An existing target lends its permission bits to the replacement; a new target keeps the
    // umask mode. If fchmod fails, fail() removes the temporary and throws.
    if (::stat(target_.c_str(), &old) == 0 && ::fchmod(fd_, old.st_mode & 07777) != 0)
        fail(errno);
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0)
        ::close(fd_);
    // After a successful rename the temporary name no longer exists, so it is unlinked only when
    // the file was not committed.
    if (!committed_)
        ::unlink(temporaryPath_.c_str());
}

// Also called from the constructor, where the destructor will not run: the temporary file
// goes here.
void AtomicFile::fail(int error) {
    if (fd_ >= 0)
        ::close(fd_);
    // Setting the descriptor to -1 keeps the destructor from closing it twice and makes later
    // writes throw.
    fd_ = -1;
    ::unlink(temporaryPath_.c_str());
    throwSystemError("Cannot write", path_, error);
}

void AtomicFile::write(std::span<const std::byte> bytes) {
    if (fd_ < 0)
        throw FileError("Cannot write " + inQuotes(path_) + ": the file is closed.");
    if (!writeFully(fd_, bytes))
        fail(errno);
}

void AtomicFile::write(std::string_view text) {
    write(std::as_bytes(std::span(text.data(), text.size())));
}

void AtomicFile::commit() {
    if (fd_ < 0)
        throw FileError("Cannot write " + inQuotes(path_) + ": the file is closed.");
    // fsync runs before the rename, so the target name points at data that is already on disk.
    if (::fsync(fd_) != 0)
        fail(errno);
    const int closed = ::close(fd_);
    fd_ = -1;
    // A failing close can mean lost data, so it fails the commit before the rename.
    if (closed != 0)
        fail(errno);
    if (::rename(temporaryPath_.c_str(), target_.c_str()) != 0)
        fail(errno);
    // committed_ is set only after the rename; a failure in any earlier step unlinks the temporary
    // through fail().
    committed_ = true;
    syncFolder(target_);
}

void writeFileAtomically(const std::string& path, std::span<const std::byte> bytes) {
    AtomicFile file(path);
    file.write(bytes);
    file.commit();
}

bool sameFile(const std::string& input, const std::string& output) {
    std::error_code error;
    // With error_code, a missing output reports an error and returns false, so an output that does
    // not exist yet is never taken for the input.
    return std::filesystem::equivalent(input, output, error) && !error;
}

void refuseOverwritingInput(const std::string& input, const std::string& output) {
    if (sameFile(input, output))
        throw FileError("cannot write \"" + output + "\": it is the input file \"" + input + "\"");
}

std::string withExtension(const std::string& fileName, std::string_view extension) {
    std::string_view tail(fileName);
    // Only the last extension.size() characters are compared, with ASCII letters folded to lower
    // case.
    if (tail.size() > extension.size())
        tail.remove_prefix(tail.size() - extension.size());
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    bool matches = tail.size() == extension.size() &&
                   std::equal(tail.begin(), tail.end(), extension.begin(),
                              [&](char a, char b) { return lower(a) == lower(b); });
    // Example: "Data.CSV" with ".csv" is returned unchanged, while "data.txt" becomes
    // "data.txt.csv".
    if (matches)
        return fileName;
    std::string lowered(extension);
    for (char& c : lowered)
        c = lower(c);
    return fileName + lowered;
}
