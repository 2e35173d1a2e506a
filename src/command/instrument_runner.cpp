/*
 * Runs one command-line job against the instrument without the window: measure, log, record, set,
 * settings or serve. A Session copies the user's settings into a temporary folder, writes the link
 * options into the copy, builds a Console on the chosen port (the simulator's, a given device, or
 * a COM name the settings map), waits for the instrument's settings, and then runs the job in a
 * nested event loop. Each job connects console signals to handlers that print results or call
 * finish, which records the exit status, writes one prefixed line to the error stream and quits
 * the loop. SIGINT and SIGTERM arrive as loop events whose per-job onInterrupt decides how the job
 * ends.
 */
#include "command/instrument_runner.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "base/file_image.h"
#include "base/ini_store.h"
#include "base/settings.h"
#include "command/measurement_text.h"
#include "command/publication.h"
#include "command/settings_text.h"
#include "command/simulated_instrument.h"
#include "console/console.h"
#include "console/measurement_logger.h"
#include "instrument/range_labels.h"
#include "link/communication.h"
#include "link/polling_cycle.h"
#include "log/log_rows.h"
#include "record/record_csv.h"
#include "record/record_file.h"
#include "record/recording.h"
#include "vcl/dialogs.h"

namespace {

using namespace std::chrono_literals;

// A port given by its device takes this number for the run.
constexpr int CommandPortNumber = 98;
// How long the instrument may take to answer the first read of its settings.
constexpr std::chrono::milliseconds FirstAnswerWithin = 3s;
// How often log writes its row count and link losses to the error stream, once a minute.
constexpr std::chrono::seconds StatusEvery = 60s;
// How long a broker may take to take the first connection.
constexpr std::chrono::seconds BrokerAnswersWithin = 10s;

// What the console would have said in message boxes: kept, never shown, so that a command
// says one line of its own.
class KeptMessages final : public DialogAnswerer {
public:
    // Keeps only the latest text with its whitespace collapsed, so log and serve can pass on why a
    // logger did not start as their one error line.
    void showMessage(DialogKind, const QString& text) override { last = text.simplified(); }
    // Every question answered no and every text or file choice empty, so nothing waits for a user.
    bool askYesNo(const QString&, const QString&) override { return false; }
    QString askText(const QString&, const QString&) override { return {}; }
    QString chooseOpenFileName(const QString&, const QString&) override { return {}; }
    QString chooseSaveFileName(const QString&, const QString&) override { return {}; }
    QString windowTitle() const override { return {}; }

    QString last;
};

// SIGINT and SIGTERM as an event of the loop: the handler only writes a byte.
class Interruption : public QObject {
public:
    // A pipe that the signal handler writes to: the loop watches the read end, and the write end
    // is published in the static writeEnd because a handler can reach no instance. If the pipe
    // cannot be made the constructor returns before installing handlers, so the signals keep their
    // default action.
    Interruption() {
        if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        writeEnd = fds_[1];
        notifier_ = std::make_unique<QSocketNotifier>(fds_[0], QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
            char byte;
            // Drains every pending byte, so several signals in a row raise one activation; the
            // read end is non-blocking, so the loop stops when it is empty.
            while (::read(fds_[0], &byte, 1) > 0) {
            }
            // The flag is set before the callback runs, so a step can see it after the loop even
            // when onInterrupt is empty.
            interrupted = true;
            if (onInterrupt)
                onInterrupt();
        });
        struct sigaction action {};
        // A lambda without captures converts to the plain function pointer sa_handler needs; it
        // reads writeEnd atomically and ignores the write's result, since a full pipe already
        // holds a byte to be seen.
        action.sa_handler = [](int) {
            const char byte = 1;
            if (const int fd = writeEnd; fd >= 0) [[maybe_unused]]
                const ssize_t written = ::write(fd, &byte, 1);
        };
        ::sigemptyset(&action.sa_mask);
        for (const int signal : {SIGINT, SIGTERM})
            ::sigaction(signal, &action, nullptr);
        // A closed output is an error of the write, seen where it is made.
        std::signal(SIGPIPE, SIG_IGN);
    }
    // The handler stays: `timeout` and a shell signal the child and then its whole group, so
    // the same interruption may arrive again while the command finishes its files; it then
    // writes nowhere. The pipe is unhooked before it is closed, so its number, reused by a
    // file, never receives the byte.
    ~Interruption() override {
        writeEnd = -1;
        notifier_.reset();
        for (const int fd : fds_)
            if (fd >= 0)
                ::close(fd);
    }

    // Each waiting step sets it before loop_.exec and clears it afterwards, since most capture
    // that step's locals by reference and must not run once those are gone.
    std::function<void()> onInterrupt;
    bool interrupted = false;

private:
    // A second Interruption would replace the first one's write end, so the handler reaches only
    // the newest pipe.
    static inline std::atomic<int> writeEnd = -1;
    int fds_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};

// The number of a port name the settings map: "COM7" (in any case) is 7.
std::optional<int> portNumberOfName(std::string_view name) {
    // "COM7" and "com12" give 7 and 12; "COM" is too short, and "COMx", "COM0" or a number above
    // HighestPortNumber give none.
    if (name.size() < 4 || QString::fromUtf8(name.substr(0, 3)).toUpper() != QLatin1String("COM"))
        return std::nullopt;
    bool number = false;
    const int port = QString::fromUtf8(name.substr(3)).toInt(&number);
    return number && port >= 1 && port <= HighestPortNumber ? std::optional<int>(port)
                                                            : std::nullopt;
}

// Every error line starts with "voltrane: " and has its whitespace collapsed, so a reason spanning
// lines still prints as one line.
std::string linePrefixed(const QString& reason) {
    return "voltrane: " + reason.simplified().toStdString() + "\n";
}

// Members are built in declaration order and destroyed in reverse: messages_ exists before
// messagesKept_ installs it, and folder_, built first, outlives the console that reads the copy
// inside it.
class Session {
public:
    Session(const InstrumentCommand& command, const CommandPlaces& places, std::FILE* out,
            std::FILE* errors)
        : command_(command), places_(places), out_(out), errors_(errors) {}

    int run();

private:
    bool prepareSettings();
    std::optional<SubstitutePort> substitutePort();
    bool connect();
    int measure();
    int log();
    int record();
    int runJob();
    int set();
    int serve();
    // The instrument's name in topics and metrics: given, or the port's.
    std::string instrumentName() const;
    std::optional<PublishPlan> publishPlan();
    void printSettings();
    // The recording complete: its file, and its CSV when asked for.
    void saveRecording();
    void finish(int status, const QString& reason = {});
    void print(const std::string& text);
    QString portName() const;

    // The caller's objects; runInstrumentCommand keeps them alive for the Session's whole life.
    const InstrumentCommand& command_;
    const CommandPlaces& places_;
    std::FILE* out_;
    std::FILE* errors_;
    QTemporaryDir folder_;
    std::string settingsCopy_;
    std::unique_ptr<SimulatedInstrument> simulator_;
    std::optional<SubstitutePort> substitute_;
    std::unique_ptr<Console> console_;
    KeptMessages messages_;
    ScopedDialogAnswerer messagesKept_{messages_};
    Interruption interruption_;
    QEventLoop loop_;
    // The exit status, set by finish; it stays 0 until some step fails.
    int status_ = 0;
    // Set by the settingsRead handler; connect waits on it, and set clears it before its read
    // back.
    bool answered_ = false;
    Instrument_SetDataType settings_{};
    // Labels used to check --i-range: the design's until the instrument's model replaces them.
    std::vector<std::string> currentRanges_ = designCurrentRangeLabels();
};

// The settings are read from a copy, so nothing the command does reaches the user's file;
// the link options are written into the copy.
bool Session::prepareSettings() {
    // The copy sits in the temporary folder, which is removed with the Session.
    settingsCopy_ = folder_.filePath(QStringLiteral("SysSet.ini")).toStdString();
    QFile::copy(QString::fromStdString(places_.settingsFile),
                QString::fromStdString(settingsCopy_));
    // Owner read and write, so a read-only source still gives a copy the link options can be
    // written into.
    QFile::setPermissions(QString::fromStdString(settingsCopy_),
                          QFile::ReadOwner | QFile::WriteOwner);
    try {
        IniFile copy(settingsCopy_);
        if (command_.link.address)
            copy.writeInteger(Setting::Address.section, Setting::Address.key,
                              *command_.link.address);
        // 115200 stores index 1 and any other rate index 0, so --baud 19200 writes 0.
        if (command_.link.baud)
            copy.writeInteger(Setting::BaudIndex.section, Setting::BaudIndex.key,
                              *command_.link.baud == 115'200 ? 1 : 0);
    } catch (const FileError& error) {
        // A copy that cannot be written ends the run with the file error's own text.
        finish(1, QString::fromStdString(error.what()));
        return false;
    }
    return true;
}

// The port of the run: the simulator's, a device given, or a port name the settings map.
std::optional<SubstitutePort> Session::substitutePort() {
    const LinkOptions& link = command_.link;
    // No USB option leaves the identity empty, so a mapped port takes the stored COMn_ID; true
    // gives the simulated USB identity and false the RS-485 one.
    const std::string identity = !link.usb   ? std::string()
                                 : *link.usb ? std::string(SimulatedUsbIdentity)
                                             : std::string(RS485Identity);
    if (link.simulate) {
        QStringList options;
        for (const std::string& option : link.simulatorOptions)
            options << QString::fromStdString(option);
        // The simulator stands in as a USB instrument unless the option says otherwise.
        simulator_ = std::make_unique<SimulatedInstrument>(places_.programFolder, options,
                                                           link.usb.value_or(true));
        return simulator_->port();
    }
    // With no port given there is no substitute, and the console opens the port its settings
    // choose.
    if (!link.port)
        return std::nullopt;
    const SettingsFile settings(settingsCopy_);
    if (const std::optional<int> number = portNumberOfName(*link.port)) {
        const std::string mapped = settings.devicePath(*number);
        // "COM3" with no [Devices] COM3 entry uses devicePathForPort(3, {}); an identity from the
        // command takes precedence over the stored one.
        return SubstitutePort{*number, mapped.empty() ? devicePathForPort(*number, {}) : mapped,
                              identity.empty() ? settings.deviceIdentity(*number) : identity};
    }
    // Any other text is taken as the device path itself, under port number 98.
    return SubstitutePort{CommandPortNumber, *link.port, identity};
}

// The device the command was given, else the one the settings chose.
QString Session::portName() const {
    // Needs console_ when no substitute was chosen; every caller runs after connect has built it.
    return QString::fromStdString(substitute_ ? substitute_->devicePath
                                              : console_->port.DevicePath());
}

bool Session::connect() {
    if (!prepareSettings())
        return false;
    substitute_ = substitutePort();
    const std::optional<SubstitutePort>& substitute = substitute_;
    // Only the simulator case fails here, since without a port option an empty substitute is
    // expected.
    if (command_.link.simulate && !substitute) {
        finish(1, QStringLiteral("the simulated instrument (voltrane-sim) did not start"));
        return false;
    }
    console_ =
        std::make_unique<Console>(ConsoleFiles{settingsCopy_, places_.languageFolder, substitute});
    // Connected before the link opens, since the answer it waits for follows openLink; it also
    // sets the current-range labels from the reported model.
    QObject::connect(console_.get(), &Console::settingsRead,
                     [this](const Instrument_SetDataType& settings) {
                         answered_ = true;
                         settings_ = settings;
                         currentRanges_ = currentRangeLabels(settings.MODEL);
                     });
    console_->openLink();
    if (!console_->port.PortOpen()) {
        // QFile::exists tells a missing device from one that exists but cannot be opened.
        const QString device = portName();
        finish(1, QStringLiteral("the port %1 cannot be opened: %2")
                      .arg(device, QFile::exists(device)
                                       ? QStringLiteral("it is held by another program or not "
                                                        "permitted")
                                       : QStringLiteral("there is no such device")));
        return false;
    }
    // Two timers drive the wait: this single-shot one ends it after 3 s, and the 10 ms one below
    // quits as soon as answered_ is set; either way answered_ decides afterwards.
    QTimer waited;
    waited.setSingleShot(true);
    QObject::connect(&waited, &QTimer::timeout, &loop_, &QEventLoop::quit);
    waited.start(FirstAnswerWithin);
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [this] {
        if (answered_)
            loop_.quit();
    });
    answer.start(10);
    // A signal during the wait only quits the loop; interrupted is checked before answered_, so it
    // wins even if an answer arrived.
    interruption_.onInterrupt = [this] { loop_.quit(); };
    loop_.exec();
    interruption_.onInterrupt = nullptr;
    if (interruption_.interrupted) {
        finish(1, QStringLiteral("interrupted before the instrument answered"));
        return false;
    }
    if (!answered_) {
        // FirstAnswerWithin counts milliseconds, so 3000 / 1000.0 prints as 3.
        finish(1, QStringLiteral("no instrument answers on %1 at address %2 within %3 s")
                      .arg(portName())
                      .arg(console_->link.instrumentAddress())
                      .arg(FirstAnswerWithin.count() / 1000.0));
        return false;
    }
    return true;
}

// A reader that has read enough and closed the output (`| head`) ends the job quietly.
void Session::print(const std::string& text) {
    // fputs or fflush failing sets errno; EPIPE reaches here instead of killing the process
    // because SIGPIPE is ignored.
    if (std::fputs(text.c_str(), out_) < 0 || std::fflush(out_) != 0) {
        if (errno == EPIPE)
            finish(0);
        else
            finish(1, QStringLiteral("the output cannot be written: %1")
                          .arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
}

// Quitting ends whichever exec is waiting; a finish before any exec still leaves status_ for the
// caller. Each call overwrites status_, so the last one before the return decides the exit status.
void Session::finish(int status, const QString& reason) {
    status_ = status;
    if (!reason.isEmpty())
        std::fputs(linePrefixed(reason).c_str(), errors_);
    loop_.quit();
}

int Session::measure() {
    const MeasureCommand& job = command_.measure;
    // The connections end with this job.
    QObject scope;
    // Numbers the measurements from 1 and counts them against job.count.
    std::uint64_t seq = 0;
    const MeasurementRows rows(*console_);
    // CSV output is the log's column header first, then one appended row per measurement.
    if (job.format == MeasureFormat::Csv)
        print(logColumnHeader());
    QObject::connect(console_.get(), &Console::measurementTaken, &scope,
                     [&](const SamplingDataType& taken, const QDateTime& arrived) {
                         const LogRow row = rows.rowOf(taken, arrived);
                         ++seq;
                         std::optional<HarmonicSpectra> harmonics;
                         // Harmonics are computed only when asked; orders stays null otherwise and
                         // the formatters leave them out.
                         if (job.harmonics)
                             harmonics = ComputeHarmonics(taken);
                         const HarmonicSpectra* orders = harmonics ? &*harmonics : nullptr;
                         std::string text;
                         switch (job.format) {
                         case MeasureFormat::Json:
                             text = measurementJson(row, seq, orders) + "\n";
                             break;
                         case MeasureFormat::Csv:
                             appendLogRow(text, row);
                             break;
                         case MeasureFormat::Text:
                             text = measurementTextBlock(row, seq, orders) + "\n";
                             break;
                         }
                         print(text);
                         // A count of 0 means no limit; with a count of 5 the run ends with status
                         // 0 right after the fifth row is printed.
                         if (job.count > 0 && seq >= job.count)
                             finish(0);
                     });
    QObject::connect(console_.get(), &Console::answersOverdue, &scope, [&] {
        finish(1, QStringLiteral("the instrument on %1 stopped answering").arg(portName()));
    });
    // A positive interval measures once per tick, the first at once: 0.25 s gives a 250 ms timer.
    // Otherwise the console measures continuously.
    QTimer pace;
    if (job.interval > 0) {
        pace.setInterval(std::chrono::milliseconds(std::llround(job.interval * 1000)));
        QObject::connect(&pace, &QTimer::timeout, [&] { console_->measureOnce(); });
        pace.start();
        console_->measureOnce();
    } else {
        console_->startContinuous();
    }
    // An interrupt ends an unlimited run with success; a run cut short of its count fails, as in
    // "interrupted after 3 of 10 measurements".
    interruption_.onInterrupt = [&] {
        if (job.count == 0)
            finish(0);
        else
            finish(
                1,
                QStringLiteral("interrupted after %1 of %2 measurements").arg(seq).arg(job.count));
    };
    loop_.exec();
    interruption_.onInterrupt = nullptr;
    // The pace timer stops first, so no tick asks for a measurement after stopMeasuring.
    pace.stop();
    console_->stopMeasuring();
    return status_;
}

int Session::log() {
    const LogCommand& job = command_.log;
    MeasurementLogger logger(*console_);
    // Rows marked as gaps, reported as link losses in the status line.
    std::size_t gaps = 0;
    QObject::connect(&logger, &MeasurementLogger::rowLogged,
                     [&](const LogRow& row) { gaps += row.gap ? 1 : 0; });
    // An empty reason ends the run with 0; any reason ends it with 1 and that text.
    QObject::connect(&logger, &MeasurementLogger::stopped, [&](const QString& why) {
        if (why.isEmpty())
            finish(0);
        else
            finish(1, why);
    });
    QTimer status;
    status.setInterval(StatusEvery);
    QObject::connect(&status, &QTimer::timeout, [&] {
        std::fprintf(errors_, "voltrane: %zu rows written to %s, %zu link losses\n", logger.rows(),
                     job.path.c_str(), gaps);
        std::fflush(errors_);
    });
    MeasurementLogger::Plan plan;
    plan.path = job.path;
    plan.interval = std::chrono::seconds(job.interval);
    plan.duration = std::chrono::seconds(job.duration);
    // The logger reports why it cannot start through a message box, which messages_ keeps as its
    // last text.
    if (!logger.start(plan)) {
        finish(1, messages_.last);
        return status_;
    }
    status.start();
    console_->startContinuous();
    interruption_.onInterrupt = [&] { logger.stop(); };
    loop_.exec();
    interruption_.onInterrupt = nullptr;
    // Called however the loop ended, so the logger stops before the console stops measuring.
    logger.stop();
    console_->stopMeasuring();
    return status_;
}

int Session::record() {
    const RecordCommand& job = command_.record;
    // 3200 gives index 2, 1600 index 1, and any other rate 0.
    const int rateIndex = job.rate == 3200 ? 2 : job.rate == 1600 ? 1 : 0;
    if (job.rate == 3200 && !console_->link.onUsb()) {
        finish(1, QStringLiteral("3200 samples per second need the instrument's USB port; %1 "
                                 "is an RS-485 line")
                      .arg(portName()));
        return status_;
    }
    // Through the size_t cast a negative value also compares as past the end, so one test bounds
    // both sides; with 4 ranges, 4 fails.
    if (std::size_t(job.currentRange) >= currentRanges_.size()) {
        finish(1, QStringLiteral("--i-range %1 is past this instrument's %2 current ranges")
                      .arg(job.currentRange)
                      .arg(currentRanges_.size()));
        return status_;
    }
    QObject scope;
    // Progress only on a terminal: the carriage return redraws one line in place, which in a file
    // or journal would pile up as fragments.
    const bool progress = ::isatty(::fileno(errors_)) != 0;
    Recording& recording = console_->recording;
    QObject::connect(console_.get(), &Console::packetStored, &scope,
                     [&](std::uint32_t first, std::uint32_t samples) {
                         if (!progress)
                             return;
                         const std::uint32_t stored = first + samples;
                         // The 64-bit product keeps stored × 100 from overflowing and max(1, …)
                         // keeps a zero length from dividing; 1600 of 6400 samples shows 25 %.
                         std::fprintf(errors_, "\rrecording: %3u %% (%u of %u samples)",
                                      unsigned(std::uint64_t(stored) * 100 /
                                               std::max<std::uint32_t>(1, recording.Record_Length)),
                                      stored, recording.Record_Length);
                         std::fflush(errors_);
                     });
    QObject::connect(console_.get(), &Console::recordingEnded, &scope,
                     [&](RecordingEnd end, const QString& reason) {
                         if (progress)
                             std::fputs("\n", errors_);
                         // How many samples were stored before the end, for the interrupted
                         // message.
                         const std::uint32_t stored = recording.RecordData->Total_Record_quantity;
                         switch (end) {
                         case RecordingEnd::Complete:
                             saveRecording();
                             break;
                         case RecordingEnd::Stopped:
                             finish(1, QStringLiteral("the recording was interrupted: %1 of %2 "
                                                      "samples, no file written")
                                           .arg(stored)
                                           .arg(recording.Record_Length));
                             break;
                         case RecordingEnd::Failed:
                             finish(1, QStringLiteral("the recording failed (%1): no file "
                                                      "written")
                                           .arg(reason));
                             break;
                         }
                     });
    // An interrupt only stops the recording; the loop ends when one of the handlers above calls
    // finish.
    interruption_.onInterrupt = [this] { console_->stopRecording(); };
    Recording::Choice choice{job.voltageRange, job.currentRange, rateIndex, 0};
    choice.seconds = job.seconds;
    console_->startRecording(choice);
    loop_.exec();
    interruption_.onInterrupt = nullptr;
    return status_;
}

void Session::saveRecording() {
    const RecordCommand& job = command_.record;
    try {
        // Only RecordData of the file image is filled from the console; make_unique
        // value-initialises the rest.
        const auto file = std::make_unique<RecordFileType>();
        file->RecordData = *console_->recording.RecordData;
        writeRecordFile(job.path, *file);
        // The CSV comes from the same data and only when a path was given; a FileError from either
        // file ends with status 1 and its text.
        if (!job.csv.empty())
            writeRecordCsv(job.csv, file->RecordData);
        finish(0);
    } catch (const FileError& error) {
        finish(1, QString::fromStdString(error.what()));
    }
}

int Session::runJob() {
    switch (command_.kind) {
    case InstrumentCommandKind::Measure:
        return measure();
    case InstrumentCommandKind::Log:
        return log();
    case InstrumentCommandKind::Record:
        return record();
    case InstrumentCommandKind::Set:
        return set();
    case InstrumentCommandKind::Serve:
        return serve();
    // Settings needs no job of its own and falls through to printing.
    case InstrumentCommandKind::Settings:
        break;
    }
    // The settings were read when the link was made.
    printSettings();
    return status_;
}

// The instrument's bus address and rate are not among the registers read: they are the ones
// its link uses.
void Session::printSettings() {
    Instrument_SetDataType shown = settings_;
    shown.Rs485Address = console_->link.instrumentAddress();
    // Any rate other than 19200 shows as 1.
    shown.Rs485Baudrate = console_->port.BaudRate() == TBaudRate::br19200 ? 0 : 1;
    print(command_.settingsFormat == MeasureFormat::Json ? settingsJson(shown) + "\n"
                                                         : settingsText(shown));
}

// Written, acknowledged, read back and compared register by register.
int Session::set() {
    // Either the register image wanted or the reason it cannot be made from the changes asked for.
    const auto changed = changedSettings(settings_, command_.changes);
    if (const auto* reason = std::get_if<std::string>(&changed)) {
        finish(1, QString::fromStdString(*reason));
        return status_;
    }
    const Instrument_SetDataType& wanted = std::get<Instrument_SetDataType>(changed);
    QObject scope;
    bool written = false;
    // Cleared so that only the read following the write counts as the answer.
    answered_ = false;
    QObject::connect(console_.get(), &Console::settingsWritten, &scope, [&] {
        written = true;
        console_->readSettings();
    });
    // Quits only once the write was acknowledged, so a read that was already under way does not
    // end the wait.
    QObject::connect(console_.get(), &Console::settingsRead, &scope, [&] {
        if (written)
            loop_.quit();
    });
    QTimer waited;
    waited.setSingleShot(true);
    QObject::connect(&waited, &QTimer::timeout, &loop_, &QEventLoop::quit);
    // Twice the first-answer time, 6 s, for both the write and its read back.
    waited.start(2 * FirstAnswerWithin);
    console_->writeSettings(wanted);
    loop_.exec();
    if (!written) {
        finish(1, QStringLiteral("the instrument on %1 did not acknowledge the settings")
                      .arg(portName()));
        return status_;
    }
    if (!answered_) {
        finish(1, QStringLiteral("the settings could not be read back from %1").arg(portName()));
        return status_;
    }
    // Only the first SettingsWriteBytes bytes are compared; settingsNotHeld names the registers
    // that differ, and with none to name the message ends without a colon.
    if (std::memcmp(&settings_, &wanted, SettingsWriteBytes) != 0) {
        const std::string differences = settingsNotHeld(wanted, settings_);
        finish(1, QStringLiteral("the instrument on %1 does not hold the settings written%2")
                      .arg(portName(),
                           differences.empty()
                               ? QString()
                               : QStringLiteral(": ") + QString::fromStdString(differences)));
        return status_;
    }
    printSettings();
    return status_;
}

std::string Session::instrumentName() const {
    if (!command_.serve.name.empty())
        return command_.serve.name;
    // A simulated run is always named "simulated" unless a name was given.
    if (command_.link.simulate)
        return "simulated";
    return instrumentNameOfDevice(portName().toStdString());
}

// The plan of --serve; none, said why, when a file it names cannot be read.
std::optional<PublishPlan> Session::publishPlan() {
    const ServeCommand& job = command_.serve;
    PublishPlan plan;
    plan.name = instrumentName();
    plan.topicPrefix = job.topicPrefix;
    plan.haDiscovery = job.haDiscovery;
    if (job.metrics) {
        plan.metricsAddress = QString::fromStdString(job.metrics->host);
        plan.metricsPort = quint16(job.metrics->port);
    }
    if (!job.mqtt)
        return plan;
    MqttSettings mqtt;
    mqtt.host = job.mqtt->host;
    mqtt.port = job.mqtt->port;
    mqtt.user = job.mqttUser;
    mqtt.caFile = job.mqttCaFile;
    // The process id keeps concurrent runs apart, as in "voltrane-simulated-4242".
    mqtt.clientId = "voltrane-" + plan.name + "-" + std::to_string(::getpid());
    if (!job.mqttPasswordFile.empty()) {
        QFile file(QString::fromStdString(job.mqttPasswordFile));
        if (!file.open(QIODevice::ReadOnly)) {
            finish(1, QStringLiteral("the MQTT password file %1 cannot be read: %2")
                          .arg(file.fileName(), file.errorString()));
            return std::nullopt;
        }
        // Only the first line of the file, trimmed of whitespace, is the password.
        mqtt.password = file.readLine().trimmed().toStdString();
    }
    // The CA file is checked here, so a missing file fails before any connection is tried.
    if (!mqtt.caFile.empty() && !QFileInfo(QString::fromStdString(mqtt.caFile)).isReadable()) {
        finish(1, QStringLiteral("the MQTT CA file %1 cannot be read")
                      .arg(QString::fromStdString(mqtt.caFile)));
        return std::nullopt;
    }
    plan.mqtt = std::move(mqtt);
    return plan;
}

// Everything in place before the first measurement is published: a fault at start ends the
// service with one line, never leaves it half running.
int Session::serve() {
    std::optional<PublishPlan> plan = publishPlan();
    // A missing plan has already called finish, so status_ holds 1.
    if (!plan)
        return status_;
    Publication publication(*console_, std::move(*plan));
    bool ready = false;
    QObject::connect(&publication, &Publication::ready, [&] {
        ready = true;
        loop_.quit();
    });
    QObject::connect(&publication, &Publication::failed,
                     [&](const QString& reason) { finish(1, reason); });
    QTimer waited;
    waited.setSingleShot(true);
    // A timeout fails the start; after ready the timer is stopped below, so it cannot end a
    // running service.
    QObject::connect(&waited, &QTimer::timeout, [&] {
        finish(1, QStringLiteral("the MQTT broker at %1 did not answer within %2 s")
                      .arg(publication.broker()->brokerName())
                      .arg(BrokerAnswersWithin.count()));
    });
    waited.start(BrokerAnswersWithin);
    interruption_.onInterrupt = [&] { finish(1, QStringLiteral("interrupted before publishing")); };
    publication.start();
    // start may already report ready or fail before the loop runs; the loop waits only when
    // neither has happened.
    if (!ready && status_ == 0)
        loop_.exec();
    waited.stop();
    if (!ready)
        return status_;

    // An optional log kept alongside: its stops are only reported, and the service goes on
    // publishing.
    std::unique_ptr<MeasurementLogger> logger;
    if (!command_.serve.log.empty()) {
        logger = std::make_unique<MeasurementLogger>(*console_);
        QObject::connect(logger.get(), &MeasurementLogger::stopped, [&](const QString& why) {
            if (!why.isEmpty())
                std::fputs(linePrefixed(why).c_str(), errors_);
        });
        MeasurementLogger::Plan logPlan;
        logPlan.path = command_.serve.log;
        if (!logger->start(logPlan)) {
            // Publishing stops before the failure, so the service is never left half running.
            publication.stop();
            finish(1, messages_.last);
            return status_;
        }
    }
    console_->startContinuous();
    // From here on an interrupt is a normal end with status 0.
    interruption_.onInterrupt = [&] { finish(0); };
    loop_.exec();
    interruption_.onInterrupt = nullptr;
    console_->stopMeasuring();
    if (logger)
        logger->stop();
    publication.stop();
    // The service's last word in its journal.
    std::fprintf(errors_, "voltrane: ended after %llu measurements",
                 static_cast<unsigned long long>(publication.published()));
    // A broker exists only when MQTT was asked for; metrics alone print just the count.
    if (const MqttClient* broker = publication.broker())
        std::fprintf(errors_, "; %llu messages dropped while the broker was away, %zu undelivered",
                     static_cast<unsigned long long>(broker->dropped()), broker->waiting());
    std::fputs("\n", errors_);
    return status_;
}

int Session::run() {
    // Without the folder there is nowhere to copy the settings, so nothing else is tried.
    if (!folder_.isValid()) {
        finish(
            1,
            QStringLiteral("no temporary folder for the settings: %1").arg(folder_.errorString()));
        return status_;
    }
    if (!connect())
        return status_;
    const int status = runJob();
    // Reached only after a successful connect; the link closes whatever the job's status.
    console_->closeLink();
    return status;
}

} // namespace

// One Session per command; its destruction removes the settings copy and its signal hooks.
int runInstrumentCommand(const InstrumentCommand& command, const CommandPlaces& places,
                         std::FILE* out, std::FILE* errors) {
    Session session(command, places, out, errors);
    return session.run();
}
