// A measurement log on disk: created, continued, written as it runs, and its failures.
#include <gmock/gmock.h>

#include <chrono>
#include <fstream>
#include <string>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "base/temporary_folder.h"
#include "files/known_measurement.h"
#include "log/log_file.h"

namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::StartsWith;

// The header every test here writes: address 1, an interval of 0 s, and a start at the log clock's
// epoch.
const LogHeader Header{"Voltrane 1.0", "KTR3310", "/dev/ttyUSB0", 1, 0s, LogClock::time_point{}};

// The known measurement stamped `second` seconds after the epoch, with fixed range names, so each
// second gives a distinct row whose text can be predicted.
LogRow row(int second) {
    return logRowOf(knownMeasurement(), LogClock::time_point{} + std::chrono::seconds(second),
                    "250 V", "5 A");
}

// The exact bytes a row should take in the file, built with the same appendLogRow the log uses, so
// tests compare text without spelling it out.
std::string rowText(int second) {
    std::string text;
    appendLogRow(text, row(second));
    return text;
}

class LogFileTest : public testing::Test {
protected:
    // Each test gets a fresh temporary folder; "missing/log.csv" names a file in a folder that
    // does not exist.
    std::string path(const char* name = "log.csv") const { return (folder / name).string(); }

    TemporaryFolder folder;
};

TEST_F(LogFileTest, ANewLogIsItsHeaderThenTheRowsFlushed) {
    LogFile log = LogFile::create(path(), Header);
    const std::string head = logHeaderBlock(Header) + logColumnHeader();
    EXPECT_EQ(contentOf(path()), head) << "the header is on disk at once";
    log.add(row(1));
    // A gap row is held and counted like a measurement row, so rows() reaches 2 below.
    log.add(gapRow(LogClock::time_point{} + 2s));
    EXPECT_EQ(contentOf(path()), head) << "rows wait for the flush";
    log.flush();
    std::string rows = rowText(1);
    appendLogRow(rows, gapRow(LogClock::time_point{} + 2s));
    EXPECT_EQ(contentOf(path()), head + rows);
    EXPECT_EQ(log.rows(), 2u);
    log.add(row(3));
    // finish writes the rows still held without a separate flush.
    log.finish();
    EXPECT_EQ(contentOf(path()), head + rows + rowText(3));
}

// A log continued keeps what it held; a last line cut short (a console killed mid-write)
// is ended before the new rows.
TEST_F(LogFileTest, ALogIsContinuedAfterItsLastWholeLine) {
    const std::string head = logHeaderBlock(Header) + logColumnHeader();
    // `between` is what appendTo should put between the held text and the new row; only the
    // cut-short file, whose last line lacks its CRLF, gets one.
    const struct {
        const char* name;
        std::string held;
        std::string between;
    } cases[] = {
        {"Whole", head + rowText(1), ""},
        {"CutShort", head + rowText(1).substr(0, 40), "\r\n"},
        {"HeaderOnly", head, ""},
    };
    for (const auto& c : cases) {
        // Binary mode keeps the CRLF bytes as given; the temporary stream closes at the end of the
        // statement, before appendTo opens the file.
        std::ofstream(path(), std::ios::binary) << c.held;
        LogFile log = LogFile::appendTo(path());
        log.add(row(2));
        log.finish();
        EXPECT_EQ(contentOf(path()), c.held + c.between + rowText(2)) << c.name;
    }
}

TEST_F(LogFileTest, OnlyALogWithTheseColumnsIsContinued) {
    // None of these holds the column header appendTo looks for, so each must be refused and left
    // untouched.
    const struct {
        const char* name;
        std::string held;
    } cases[] = {
        {"Empty", ""},
        {"OtherColumns", "# a log\r\nTime,U RMS (V)\r\n1,2\r\n"},
        {"CommentsOnly", logHeaderBlock(Header)},
        {"NotALog", "Voltage\r\n,TRMS,229.8,V,\r\n"},
    };
    for (const auto& c : cases) {
        std::ofstream(path(), std::ios::binary) << c.held;
        try {
            LogFile::appendTo(path());
            // Reached only if appendTo returned instead of throwing.
            ADD_FAILURE() << c.name << " was continued";
        } catch (const LogFileError& error) {
            EXPECT_THAT(error.what(), HasSubstr(path())) << c.name;
            EXPECT_THAT(error.what(), HasSubstr("not a measurement log")) << c.name;
        }
        // Checked on both paths: a refused file keeps its bytes exactly.
        EXPECT_EQ(contentOf(path()), c.held) << c.name << " is left as it was";
    }
}

TEST_F(LogFileTest, AFileThatCannotBeOpenedOrWrittenIsNamed) {
    EXPECT_THAT([&] { LogFile::create(path("missing/log.csv"), Header); },
                testing::ThrowsMessage<LogFileError>(HasSubstr(path("missing/log.csv"))));
    // appendTo does not create a file that is absent.
    EXPECT_THAT([&] { LogFile::appendTo(path("absent.csv")); },
                testing::ThrowsMessage<LogFileError>(HasSubstr(path("absent.csv"))));
    // A full disk: every write to /dev/full fails with ENOSPC.
    EXPECT_THAT([&] { LogFile::create("/dev/full", Header); },
                testing::ThrowsMessage<LogFileError>(
                    testing::AllOf(HasSubstr("/dev/full"), HasSubstr("No space left"))));
}

// A disk that fills part way through a row leaves the file ending in whole rows.
TEST_F(LogFileTest, AWriteThatFailsPartWayLeavesWholeRows) {
    LogFile log = LogFile::create(path(), Header);
    const std::string head = logHeaderBlock(Header) + logColumnHeader();
    // While `full` lives, the file may grow only to the header, one row and ten bytes more, so the
    // second row's write fails partway.
    const FileSizeLimit full(head.size() + rowText(0).size() + 10);
    log.add(row(0));
    log.add(row(1));
    EXPECT_THAT([&] { log.flush(); }, testing::ThrowsMessage<LogFileError>(HasSubstr(path())));
    // The ten bytes of the second row that fitted are gone; the file ends after row 0.
    EXPECT_EQ(contentOf(path()), head + rowText(0));
}

// Rows added past the room the log keeps are flushed on the way, and the file holds every one.
TEST_F(LogFileTest, ManyRowsReachTheFileInOrder) {
    LogFile log = LogFile::create(path(), Header);
    std::string expected = logHeaderBlock(Header) + logColumnHeader();
    for (int second = 0; second < 2000; ++second) {
        log.add(row(second));
        expected += rowText(second);
        // The held text never passes PendingCapacity by more than one row's greatest length, so
        // add flushes once the buffer fills instead of growing.
        EXPECT_LE(log.pending(), LogFile::PendingCapacity + LogRowCapacity);
    }
    log.finish();
    EXPECT_EQ(contentOf(path()), expected);
}

// A console killed while it logs leaves every row it flushed, each whole, and at most the
// last line cut short.
TEST_F(LogFileTest, AKilledWriterLeavesWholeRowsUpToItsLastFlush) {
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    // The child loops until it is killed; it never returns, so no destructor or test teardown runs
    // in it.
    if (writer == 0) {
        LogFile log = LogFile::create(path(), Header);
        for (int second = 0;; ++second) {
            log.add(row(second));
            log.flush();
        }
    }
    ::usleep(200'000);
    ::kill(writer, SIGKILL);
    int status = 0;
    ::waitpid(writer, &status, 0);
    // Confirms the writer was killed by the signal rather than ending on its own.
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string text = contentOf(path());
    const std::string head = logHeaderBlock(Header) + logColumnHeader();
    ASSERT_THAT(text, StartsWith(head));
    std::size_t at = head.size();
    int second = 0;
    // Walks the expected rows in order from the end of the header while the next whole row still
    // fits in the file; each must match exactly.
    for (; at + rowText(second).size() <= text.size(); ++second) {
        ASSERT_EQ(text.substr(at, rowText(second).size()), rowText(second)) << second;
        at += rowText(second).size();
    }
    EXPECT_GT(second, 10) << "rows were written";
    // Whatever follows the last whole row must be a prefix of the next row, possibly empty.
    EXPECT_EQ(text.substr(at), rowText(second).substr(0, text.size() - at)) << "the cut line";
}

} // namespace
