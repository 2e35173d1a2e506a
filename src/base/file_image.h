#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/packed_record.h"

// A file operation that failed; the text names the file and what went wrong, ready to
// be shown to the user.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fills `target` with the first target.size() bytes of the file. A longer file is
// accepted and its rest ignored. A missing, unreadable or shorter file throws FileError
// and leaves `target` as it was.
void readFileImage(const std::string& path, std::span<std::byte> target);

// The whole content of a file of any length; a missing or unreadable file throws FileError.
std::string readWholeFile(const std::string& path);

// A file written in pieces that takes the place of the old one only when it is whole: the
// pieces go to a temporary file in the same folder, which commit() syncs and renames over
// the old file. Destroyed without commit(), it removes the temporary file and leaves the
// old file as it was. Every member throws FileError on failure.
class AtomicFile {
public:
    explicit AtomicFile(const std::string& path);
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    void write(std::span<const std::byte> bytes);
    void write(std::string_view text);
    void commit();

    // Where the pieces go until commit(), for a writer that opens the file by its name (a
    // printer): it already has the mode the whole file will have.
    const std::string& temporaryPath() const { return temporaryPath_; }

private:
    [[noreturn]] void fail(int error);

    std::string path_;
    std::filesystem::path target_;
    std::string temporaryPath_;
    int fd_ = -1;
    bool committed_ = false;
};

// Writes `bytes` as the whole content of the file: the bytes go to a temporary file in
// the same folder, which is synced and then renamed over the old file, so a failed write
// never destroys what was there before. Throws FileError on failure.
void writeFileAtomically(const std::string& path, std::span<const std::byte> bytes);

// Reads the first sizeof(Record) bytes of a file into `record` (see readFileImage).
template <PackedRecord Record>
void readRecordImage(const std::string& path, Record& record) {
    readFileImage(path, recordBytes(record));
}

// Writes `record` as the whole content of a file (see writeFileAtomically).
template <PackedRecord Record>
void writeRecordImage(const std::string& path, const Record& record) {
    writeFileAtomically(path, recordBytes(record));
}

// Whether `output` names the file `input` names, however the two paths are spelt (relative,
// through "..", through a link); false when either file does not exist.
bool sameFile(const std::string& input, const std::string& output);

// Throws FileError naming `output` when it is the file `input`: a command never writes its
// result over what it reads.
void refuseOverwritingInput(const std::string& input, const std::string& output);

// The name to save under: when its last four characters are not `extension` (".vtm",
// ".vtr", ".csv") in any mix of case, the extension is appended in lower case.
std::string withExtension(const std::string& fileName, std::string_view extension);
