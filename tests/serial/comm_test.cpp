/*
 * Tests TComm against a pseudo-terminal: opening and closing, writing, the modem lines, the
 * receive poll, reading and the line settings. CommOnPty maps one port number to the terminal's
 * slave path and records every message box through ScriptedDialogs, so each test can check exactly
 * which errors were shown. CommTicks stops the poll timer and counts OnReceiveData calls, so a
 * test drives ProcTimer itself one tick at a time and can say which tick raised the event.
 * Byte-level helpers turn the read buffer into vectors for comparison.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <ctime>
#include <functional>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include <asm/termbits.h>

#include "base/case_names.h"
#include "serial/comm.h"
#include "serial/pseudo_terminal.h"
#include "vcl/dialogs.h"

// Stops the poll timer of a TComm so a test runs the ticks itself, one at a time.
class CommPollControl {
public:
    // With CommTimer disabled, no tick comes from the event loop, and tick runs ProcTimer
    // synchronously in the caller.
    static void stopPolling(TComm& comm) { comm.CommTimer.SetEnabled(false); }
    static void tick(TComm& comm) { comm.ProcTimer(); }
};

namespace {

using Bytes = std::vector<std::uint8_t>;

// The number only has meaning through SetDevicePaths; comPort turns it into the port name that
// TComm selects.
constexpr int TestPort = 7; // mapped to the pseudo-terminal
// These are the exact ECommError texts, compared with what(), and the spaces belong to the
// message.
constexpr char CannotConnect[] = "  Can not connect the instrument!  ";
constexpr char NotOpened[] = "COM Port is not opened yet!";

// Runs the event loop until `condition` holds or `timeoutMs` has passed.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 2000) {
    QElapsedTimer waited;
    waited.start();
    // The condition is checked before any events run, so one that already holds returns at once.
    // The timeout is checked only between 5 ms passes, so the wait can overshoot by one pass.
    while (!condition()) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void runEventsFor(int ms) {
    // The condition never holds, so this always runs the full time, and the false result is
    // dropped.
    waitUntil([] { return false; }, ms);
}

// Turns an ECommError into its message and success into "opened", so each test compares one
// string. Any other exception type is not caught.
std::string openError(TComm& comm) {
    try {
        comm.SetPortOpen(true);
    } catch (const ECommError& error) {
        return error.what();
    }
    return "opened";
}

Bytes lastRead(TComm& comm) {
    const std::uint8_t* bytes = nullptr;
    // ReadInputByte returns the index of the last byte read, so the size is last + 1. Before any
    // read, that sum wraps to 0 and the vector is empty.
    const std::uint32_t last = comm.ReadInputByte(bytes);
    return Bytes(bytes, bytes + last + 1);
}

Bytes sequence(std::size_t count) {
    Bytes bytes(count);
    // The bytes are 0, 1, 2 and so on. Being uint8_t, a count above 256 wraps back to 0.
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    return bytes;
}

// A TComm whose test port is a pseudo-terminal, with its message boxes scripted.
class CommOnPty : public testing::Test {
protected:
    CommOnPty() {
        // Only TestPort is mapped and selected here, and the port stays closed until a test calls
        // open().
        comm.SetDevicePaths({{TestPort, pty.slavePath()}});
        comm.SetCommPort(comPort(TestPort));
    }

    // An ASSERT inside a helper ends only the helper, so callers that must stop wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void open() { ASSERT_EQ(openError(comm), "opened"); }

    // The pseudo-terminal sends `bytes`; returns once the port counts them queued.
    void receive(const Bytes& bytes) {
        // The wait is measured from the count already queued, since earlier bytes may still be
        // unread. Using >= tolerates bytes arriving beyond the expected number.
        const std::uint32_t before = comm.ReadInDataCount();
        pty.write(bytes);
        ASSERT_TRUE(waitUntil([&] { return comm.ReadInDataCount() >= before + bytes.size(); }))
            << comm.ReadInDataCount() << " of " << before + bytes.size() << " bytes queued";
    }

    // Members are destroyed in reverse order, so comm goes first while the terminal and the dialog
    // recorder still exist.
    ScriptedDialogs dialogs;
    PseudoTerminal pty;
    TComm comm;
};

// The same with the poll timer stopped: the test runs each tick.
class CommTicks : public CommOnPty {
protected:
    CommTicks() {
        // Polling is stopped before any open, so no timer tick can slip in ahead of the test's own
        // ticks.
        CommPollControl::stopPolling(comm);
        comm.SetOnReceiveData([this](TComm*) { ++receiveEvents; });
    }

    // Runs one tick; true when it called OnReceiveData.
    bool tick() {
        // The handler only increments the counter, so a change shows that this tick called it. The
        // queued bytes are left unread.
        const int before = receiveEvents;
        CommPollControl::tick(comm);
        return receiveEvents != before;
    }

    int receiveEvents = 0;
};

// --- opening and closing ---

TEST_F(CommOnPty, OpensTheDeviceExclusivelyUntilItIsClosed) {
    open();
    EXPECT_TRUE(comm.PortOpen());
    // A second TComm on the same device must fail with CannotConnect while the first one holds it.
    TComm other;
    other.SetDevicePaths({{TestPort, pty.slavePath()}});
    other.SetCommPort(comPort(TestPort));
    EXPECT_EQ(openError(other), CannotConnect);
    EXPECT_FALSE(other.PortOpen());

    comm.SetPortOpen(false);
    EXPECT_FALSE(comm.PortOpen());
    // Closing an already closed port changes nothing and shows no dialog.
    comm.SetPortOpen(false);
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_EQ(openError(other), "opened");
    EXPECT_TRUE(dialogs.shown().empty());
}

struct OpenErrorCase {
    const char* what;
    int port;
    std::string device;
    std::string message;
};

void PrintTo(const OpenErrorCase& c, std::ostream* out) {
    *out << c.what;
}

class CommOpenError : public testing::TestWithParam<OpenErrorCase> {};

// Each case builds its own dialogs and TComm, because the fixture's terminal is not used.
TEST_P(CommOpenError, RaisesECommErrorAndStaysClosed) {
    const OpenErrorCase& c = GetParam();
    ScriptedDialogs dialogs;
    TComm comm;
    comm.SetDevicePaths({{c.port, c.device}});
    comm.SetCommPort(comPort(c.port));
    EXPECT_EQ(openError(comm), c.message);
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_TRUE(dialogs.shown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Comm, CommOpenError,
    testing::Values(OpenErrorCase{"missing device", 3, "/dev/voltrane-missing", CannotConnect},
                    OpenErrorCase{"port without a device", 200, "", CannotConnect},
                    OpenErrorCase{"device that is not a line", 3, "/dev/null",
                                  "Cannot setup comm buffer"}),
    byWhat);

TEST_F(CommOnPty, OpeningAnOpenPortShowsAnErrorAndKeepsThePort) {
    open();
    // A second open does not throw; it shows one Critical box, and the existing handle keeps
    // working for writes.
    comm.SetPortOpen(true);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(
        dialogs.shown()[0],
        (ShownDialog{DialogKind::Critical, ApplicationTitle, "COM Port has been opened!", {}}));
    EXPECT_TRUE(comm.PortOpen());
    const Bytes frame = {0x01, 0x03};
    EXPECT_TRUE(comm.OutputBlockByte(frame, 2));
    EXPECT_EQ(pty.read(2), frame);
}

TEST_F(CommOnPty, ACommPortChangeWaitsForTheNextOpen) {
    PseudoTerminal second;
    comm.SetDevicePaths({{TestPort, pty.slavePath()}, {TestPort + 1, second.slavePath()}});
    open();
    // Changing the port while it is open does not move the open handle. The new mapping takes
    // effect only at the next open, after which the old terminal gets nothing more.
    comm.SetCommPort(comPort(TestPort + 1));
    const Bytes frame = {0x5A};
    comm.OutputBlockByte(frame, 1);
    EXPECT_EQ(pty.read(1), frame);

    comm.SetPortOpen(false);
    open();
    comm.OutputBlockByte(frame, 1);
    EXPECT_EQ(second.read(1), frame);
    EXPECT_TRUE(pty.read(1, 50).empty());
}

// --- writing ---

TEST_F(CommOnPty, WritesEveryByteValueUnchanged) {
    open();
    const Bytes all = sequence(256);
    // All 256 values, including CR, LF and zero, arrive in order with nothing translated or
    // dropped.
    EXPECT_TRUE(comm.OutputBlockByte(all, 256));
    EXPECT_EQ(pty.read(256), all);
}

struct BlockLengthCase {
    std::uint32_t length;
    std::size_t written;
};

void PrintTo(const BlockLengthCase& c, std::ostream* out) {
    *out << "Length " << c.length;
}

std::string blockLengthName(const testing::TestParamInfo<BlockLengthCase>& info) {
    return "Length" + std::to_string(info.param.length);
}

class CommBlockLength : public CommOnPty, public testing::WithParamInterface<BlockLengthCase> {};

TEST_P(CommBlockLength, WritesTheFirstLengthBytesAndNeverMoreThanTheBlockHolds) {
    open();
    const Bytes block = {0x10, 0x20, 0x30, 0x40};
    EXPECT_TRUE(comm.OutputBlockByte(block, GetParam().length));
    const Bytes expected(block.begin(), block.begin() + GetParam().written);
    // The read asks for one more byte than the block holds, so any extra written byte would show.
    // A length of 4000 still sends only the four bytes in the block.
    EXPECT_EQ(pty.read(block.size() + 1, 100), expected);
}

INSTANTIATE_TEST_SUITE_P(Comm, CommBlockLength,
                         testing::Values(BlockLengthCase{0, 0}, BlockLengthCase{3, 3},
                                         BlockLengthCase{4, 4}, BlockLengthCase{4000, 4}),
                         blockLengthName);

TEST_F(CommOnPty, WritesSingleBytesAndLatin1Text) {
    open();
    const Bytes bytes = {0x00, 0x0D, 0x0A, 0xFF};
    EXPECT_TRUE(comm.OutputByte(bytes));
    EXPECT_EQ(pty.read(4), bytes);
    EXPECT_TRUE(comm.OutputString(QStringLiteral("A\u00e9\u20ac")));
    // Text is written as Latin-1: é becomes 0xE9, and €, which has no Latin-1 code, becomes '?'.
    // Asking for four bytes shows that only three arrive.
    EXPECT_EQ(pty.read(4, 200), (Bytes{'A', 0xE9, '?'}));
}

struct ClosedWriteCase {
    const char* what;
    std::function<bool(TComm&)> write;
};

void PrintTo(const ClosedWriteCase& c, std::ostream* out) {
    *out << c.what;
}

class CommClosedWrite : public testing::TestWithParam<ClosedWriteCase> {};

TEST_P(CommClosedWrite, ShowsAnErrorAndFails) {
    ScriptedDialogs dialogs;
    TComm comm;
    // On a closed port, all three writers return false instead of throwing and show exactly one
    // NotOpened box.
    EXPECT_FALSE(GetParam().write(comm));
    EXPECT_EQ(dialogs.shown(),
              (std::vector<ShownDialog>{{DialogKind::Critical, ApplicationTitle, NotOpened, {}}}));
}

// This is at namespace scope so the capture-less lambdas below can use it.
const Bytes Frame = {0x01, 0x03, 0x00, 0x64};

INSTANTIATE_TEST_SUITE_P(
    Comm, CommClosedWrite,
    testing::Values(ClosedWriteCase{"block", [](TComm& c) { return c.OutputBlockByte(Frame, 4); }},
                    ClosedWriteCase{"bytes", [](TComm& c) { return c.OutputByte(Frame); }},
                    ClosedWriteCase{"text", [](TComm& c) { return c.OutputString("text"); }}),
    byWhat);

// --- the modem lines ---

TEST_F(CommOnPty, TheModemQueryNeedsAnOpenPort) {
    // While closed, the modem query throws NotOpened rather than showing a box.
    try {
        comm.GetModemState();
        ADD_FAILURE() << "no ECommError";
    } catch (const ECommError& error) {
        EXPECT_STREQ(error.what(), NotOpened);
    }
    open();
    // A pseudo-terminal has no modem lines: the refused query reports no change.
    EXPECT_NO_THROW(comm.GetModemState());
    EXPECT_EQ(comm.ReadCommEvent(), 0u);
}

TEST_F(CommOnPty, OutputLinesAreSetOnlyWhileOpen) {
    // DTR and RTS set while the port is closed are not remembered, so both still read false after
    // the calls.
    comm.SetDTRStatus(true);
    comm.SetRTSStatus(true);
    EXPECT_FALSE(comm.DTREnabled());
    EXPECT_FALSE(comm.RTSEnabled());
    open();
    // The pseudo-terminal refuses the line calls; that is ignored.
    comm.SetDTRStatus(true);
    comm.SetRTSStatus(true);
    EXPECT_TRUE(comm.DTREnabled());
    EXPECT_TRUE(comm.RTSEnabled());
}

// --- polling ---

TEST_F(CommOnPty, ThePollCallsTheHandlerOnceThresholdBytesAreQueued) {
    // With a threshold of 3, two queued bytes raise no event, and the third fires the handler.
    comm.SetRThreshold(3);
    Bytes received;
    int events = 0;
    comm.SetOnReceiveData([&](TComm* sender) {
        ++events;
        // The handler reads everything queued, so nothing stays at the threshold and no second
        // event follows.
        received = lastRead(*sender);
    });
    open();
    pty.write(Bytes{0x01, 0x02});
    // DataCount2 follows the queued count even before the threshold is reached.
    EXPECT_TRUE(waitUntil([&] { return comm.DataCount2() == 2; }));
    runEventsFor(250);
    EXPECT_EQ(events, 0);

    pty.write(Bytes{0x03});
    ASSERT_TRUE(waitUntil([&] { return events > 0; }));
    EXPECT_EQ(received, (Bytes{0x01, 0x02, 0x03}));
    runEventsFor(250);
    EXPECT_EQ(events, 1) << "the handler read everything";
}

struct ThresholdCase {
    std::uint32_t threshold;
    std::size_t queued;
    bool fires;
};

void PrintTo(const ThresholdCase& c, std::ostream* out) {
    *out << c.queued << " queued, RThreshold " << c.threshold;
}

std::string thresholdName(const testing::TestParamInfo<ThresholdCase>& info) {
    return "Threshold" + std::to_string(info.param.threshold) + "_Queued" +
           std::to_string(info.param.queued);
}

class CommThreshold : public CommTicks, public testing::WithParamInterface<ThresholdCase> {};

// The handler never reads, so the bytes stay queued and each tick fires again. Cases with a
// threshold of 0 never fire.
TEST_P(CommThreshold, FiresOnEveryTickWhileEnoughBytesStayUnread) {
    const ThresholdCase& c = GetParam();
    comm.SetRThreshold(c.threshold);
    open();
    receive(sequence(c.queued));
    EXPECT_EQ(tick(), c.fires);
    EXPECT_EQ(tick(), c.fires);
    EXPECT_EQ(comm.DataCount2(), c.queued);
}

INSTANTIATE_TEST_SUITE_P(Comm, CommThreshold,
                         testing::Values(ThresholdCase{1, 1, true}, ThresholdCase{4, 3, false},
                                         ThresholdCase{4, 4, true}, ThresholdCase{4, 10, true},
                                         ThresholdCase{0, 10, false}),
                         thresholdName);

// Without SetRThreshold no event fires, but DataCount2 still follows the queue from 5 to 7.
TEST_F(CommTicks, WithoutThresholdTheCountStillFollowsTheQueue) {
    open();
    receive(sequence(5));
    tick();
    EXPECT_EQ(comm.DataCount2(), 5u);
    receive(sequence(2));
    tick();
    EXPECT_EQ(comm.DataCount2(), 7u);
    EXPECT_EQ(receiveEvents, 0);
}

// Trace: tick 1 sees 3 bytes, and tick 2 sees 5, which differs, so neither fires. Tick 3 sees 5
// again and fires. The event clears the remembered count, so tick 4 is a first sighting again and
// tick 5 fires.
TEST_F(CommTicks, AfterTriggerWaitsForTwoTicksWithTheSameCount) {
    comm.SetRThreshold(1);
    comm.SetAfterTrigger(true);
    open();
    receive(sequence(3));
    EXPECT_FALSE(tick()) << "first count";
    receive(sequence(2));
    EXPECT_FALSE(tick()) << "count still growing";
    EXPECT_TRUE(tick()) << "same count twice";
    EXPECT_FALSE(tick()) << "the count seen before the event is forgotten";
    EXPECT_TRUE(tick());
    // Nothing was read by the handler, so the next read returns all five bytes.
    EXPECT_EQ(lastRead(comm).size(), 5u);
}

TEST_F(CommTicks, AHandlerMayCloseThePortDuringATick) {
    comm.SetRThreshold(1);
    // The handler closes the port inside ProcTimer, and the tick must finish without throwing
    // while the port stays closed.
    comm.SetOnReceiveData([](TComm* sender) { sender->SetPortOpen(false); });
    open();
    receive({0x01});
    EXPECT_NO_THROW(CommPollControl::tick(comm));
    EXPECT_FALSE(comm.PortOpen());
}

// A pulled adapter closes the port at once, so the USB watchdog can open it again, and
// the dead line is not polled in a loop.
TEST_F(CommOnPty, ALostDeviceClosesThePort) {
    open();
    pty.hangUp();
    EXPECT_TRUE(waitUntil([&] { return !comm.PortOpen(); }, 1000));
    // std::clock measures the process's CPU time. Under 50 ms across a 300 ms idle loop means the
    // dead line is not being polled in a busy loop.
    const std::clock_t cpuBefore = std::clock();
    QEventLoop idle;
    QTimer::singleShot(300, &idle, &QEventLoop::quit);
    idle.exec();
    EXPECT_LT(double(std::clock() - cpuBefore) / CLOCKS_PER_SEC, 0.05);
}

// --- reading ---

struct InputLenCase {
    std::uint32_t inputLen;
    std::size_t read;
};

void PrintTo(const InputLenCase& c, std::ostream* out) {
    *out << "InputLen " << c.inputLen;
}

std::string inputLenName(const testing::TestParamInfo<InputLenCase>& info) {
    return "InputLen" + std::to_string(info.param.inputLen);
}

class CommInputLen : public CommOnPty, public testing::WithParamInterface<InputLenCase> {};

TEST_P(CommInputLen, ReadsInputLenBytesOrAllThatAreQueued) {
    // An InputLen of 0 reads everything queued. Otherwise at most InputLen bytes are read, so with
    // 3, seven bytes stay queued.
    comm.SetInputLen(GetParam().inputLen);
    open();
    const Bytes sent = sequence(10);
    receive(sent);
    EXPECT_EQ(lastRead(comm), Bytes(sent.begin(), sent.begin() + GetParam().read));
    EXPECT_EQ(comm.ReadInDataCount(), sent.size() - GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(Comm, CommInputLen,
                         testing::Values(InputLenCase{0, 10}, InputLenCase{3, 3},
                                         InputLenCase{10, 10}, InputLenCase{16, 10}),
                         inputLenName);

TEST_F(CommOnPty, InputLenIsClampedToTheReadBuffer) {
    // Values above INPUTBUFFERSIZE are clamped to it, even before the port opens.
    comm.SetInputLen(INPUTBUFFERSIZE + 1);
    EXPECT_EQ(comm.InputLen(), INPUTBUFFERSIZE);
}

TEST_F(CommOnPty, InputIsTheTextUpToTheFirstZeroByte) {
    open();
    const Bytes sent = {'A', 0xE9, 0x00, 'C'};
    receive(sent);
    // The text stops at the first zero byte and reads 0xE9 as é. Since nothing new is queued, the
    // byte read still returns all four bytes.
    EXPECT_EQ(comm.ReadInputData(), QStringLiteral("A\u00e9"));
    EXPECT_EQ(lastRead(comm), sent) << "nothing new queued: the last read again";
}

TEST_F(CommOnPty, WithoutNewBytesTheLastReadStays) {
    const std::uint8_t* bytes = nullptr;
    // Before any read, the returned index is one less than zero, so adding 1 wraps to 0.
    EXPECT_EQ(comm.ReadInputByte(bytes) + 1, 0u) << "nothing read yet";
    open();
    receive({'x', 'y', 'z'});
    const Bytes first = lastRead(comm);
    EXPECT_EQ(first, (Bytes{'x', 'y', 'z'}));
    EXPECT_EQ(lastRead(comm), first);
    // The last read survives both a repeated call with nothing queued and closing the port.
    comm.SetPortOpen(false);
    EXPECT_EQ(lastRead(comm), first);
    EXPECT_EQ(comm.ReadInputData(), "xyz");
}

// A backlog beyond the read buffer comes in reads of a buffer each, in order, none lost.
TEST_F(CommOnPty, ABacklogBeyondTheReadBufferIsReadInPieces) {
    open();
    // In pieces: the pseudo-terminal itself holds less than the backlog.
    Bytes sent;
    // Bytes are sent in 1 KiB pieces, each filled with its own index, until the queue passes
    // INPUTBUFFERSIZE or 20 pieces have gone.
    for (int i = 0; i < 20 && comm.ReadInDataCount() <= INPUTBUFFERSIZE; ++i) {
        const Bytes piece(1024, static_cast<std::uint8_t>(i));
        ASSERT_NO_FATAL_FAILURE(receive(piece));
        sent.insert(sent.end(), piece.begin(), piece.end());
    }
    ASSERT_GT(comm.ReadInDataCount(), INPUTBUFFERSIZE);
    // The first read takes exactly one buffer and the second takes the rest. Joined, they match
    // what was sent, in order.
    const Bytes first = lastRead(comm);
    EXPECT_EQ(first.size(), INPUTBUFFERSIZE);
    const Bytes rest = lastRead(comm);
    EXPECT_EQ(rest.size(), sent.size() - INPUTBUFFERSIZE);
    Bytes both = first;
    both.insert(both.end(), rest.begin(), rest.end());
    EXPECT_EQ(both, sent);
    EXPECT_EQ(comm.ReadInDataCount(), 0u);
}

TEST_F(CommOnPty, SettingDataCountToZeroDiscardsTheQueue) {
    open();
    receive(sequence(6));
    // A non-zero value leaves the queue as it is; only 0 discards it.
    comm.SetInDataCount(5);
    EXPECT_EQ(comm.ReadInDataCount(), 6u);
    comm.SetInDataCount(0);
    EXPECT_EQ(comm.ReadInDataCount(), 0u);
}

// --- line settings ---

struct BaudCase {
    TBaudRate rate;
    std::uint32_t bitsPerSecond;
};

void PrintTo(const BaudCase& c, std::ostream* out) {
    *out << "ordinal " << static_cast<int>(c.rate);
}

// The ordinal and the speed it gives: "Ordinal6_Baud9600"; ordinals past the list share one.
std::string baudName(const testing::TestParamInfo<BaudCase>& info) {
    return "Ordinal" + std::to_string(static_cast<int>(info.param.rate)) + "_Baud" +
           std::to_string(info.param.bitsPerSecond);
}

class CommBaudRate : public CommOnPty, public testing::WithParamInterface<BaudCase> {};

TEST_P(CommBaudRate, ReachesTheLineAtOnce) {
    open();
    // While the port is open, the speed reaches the line at once.
    comm.SetBaudRate(GetParam().rate);
    EXPECT_EQ(pty.line().speed, GetParam().bitsPerSecond);
}

BaudCase baudOrdinal(int ordinal, std::uint32_t bitsPerSecond) {
    // Casting any int to TBaudRate lets ordinals without a named enumerator be tried.
    return {static_cast<TBaudRate>(ordinal), bitsPerSecond};
}

INSTANTIATE_TEST_SUITE_P(
    Comm, CommBaudRate,
    testing::Values(baudOrdinal(0, 110), baudOrdinal(1, 300), baudOrdinal(2, 600),
                    baudOrdinal(3, 1200), baudOrdinal(4, 2400), baudOrdinal(5, 4800),
                    baudOrdinal(6, 9600), baudOrdinal(7, 14400), baudOrdinal(8, 19200),
                    baudOrdinal(9, 38400), baudOrdinal(10, 56000), baudOrdinal(11, 57600),
                    baudOrdinal(12, 76800), baudOrdinal(13, 115200), baudOrdinal(14, 230400),
                    baudOrdinal(15, 230400), baudOrdinal(255, 230400)),
    baudName);

// A pseudo-terminal always keeps 8 data bits and clears the parity enable bit, so data
// bits are not visible there and parity shows in its odd and mark/space bits only.
struct LineCase {
    const char* what;
    std::function<void(TComm&)> set;
    std::uint32_t controlMask;
    std::uint32_t control;
    std::uint32_t inputMask;
    std::uint32_t input;
};

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.what;
}

class CommLineSetting : public CommOnPty, public testing::WithParamInterface<LineCase> {};

TEST_P(CommLineSetting, ReachesTheLineAtOnce) {
    const LineCase& c = GetParam();
    open();
    c.set(comm);
    const PseudoTerminal::Line line = pty.line();
    // Only the masked bits are compared, so flags the terminal sets itself don't matter.
    EXPECT_EQ(line.controlFlags & c.controlMask, c.control);
    EXPECT_EQ(line.inputFlags & c.inputMask, c.input);
}

constexpr std::uint32_t ParityBits = PARODD | CMSPAR;
constexpr std::uint32_t FlowInput = IXON | IXOFF;

INSTANTIATE_TEST_SUITE_P(
    Comm, CommLineSetting,
    testing::Values(
        LineCase{"defaults", [](TComm&) {}, ParityBits | CSTOPB | CRTSCTS, 0, FlowInput, 0},
        LineCase{"odd", [](TComm& c) { c.SetParity(TParity::Odd); }, ParityBits, PARODD, 0, 0},
        LineCase{"mark", [](TComm& c) { c.SetParity(TParity::Mark); }, ParityBits, PARODD | CMSPAR,
                 0, 0},
        LineCase{"space", [](TComm& c) { c.SetParity(TParity::Space); }, ParityBits, CMSPAR, 0, 0},
        LineCase{"SB2", [](TComm& c) { c.SetStopBits(TStopBits::SB2); }, CSTOPB, CSTOPB, 0, 0},
        LineCase{"RTS/CTS", [](TComm& c) { c.SetHwHandShaking(THWHandShaking::hhRTSCTS); }, CRTSCTS,
                 CRTSCTS, FlowInput, 0},
        LineCase{"XON/XOFF", [](TComm& c) { c.SetSwHandShaking(TSWHandShaking::shXonXoff); },
                 CRTSCTS, 0, FlowInput, FlowInput}),
    byWhat);

TEST_F(CommOnPty, SettingsMadeWhileClosedApplyAtOpen) {
    // Settings made while the port is closed are kept and applied when it opens.
    comm.SetBaudRate(TBaudRate::br76800);
    comm.SetStopBits(TStopBits::SB2);
    open();
    const PseudoTerminal::Line line = pty.line();
    EXPECT_EQ(line.speed, 76800u);
    EXPECT_EQ(line.controlFlags & CSTOPB, static_cast<std::uint32_t>(CSTOPB));
}

TEST_F(CommOnPty, OnlyAChangedValueTouchesTheLineAndThenTheWholeLineIsApplied) {
    open();
    PseudoTerminal::Line changedBehindTheBack = pty.line();
    changedBehindTheBack.speed = 1200;
    changedBehindTheBack.controlFlags |= CSTOPB;
    pty.setLine(changedBehindTheBack);

    // These values are already TComm's own, so neither call rewrites the line, and the changes
    // made behind its back stay.
    comm.SetBaudRate(TBaudRate::br9600);
    comm.SetStopBits(TStopBits::SB1);
    EXPECT_EQ(pty.line().speed, 1200u);
    EXPECT_EQ(pty.line().controlFlags & CSTOPB, static_cast<std::uint32_t>(CSTOPB));

    // A real change applies the whole line, so the stop bits also return to SB1 along with the new
    // speed.
    comm.SetBaudRate(TBaudRate::br19200);
    EXPECT_EQ(pty.line().speed, 19200u);
    EXPECT_EQ(pty.line().controlFlags & CSTOPB, 0u);
}

} // namespace
