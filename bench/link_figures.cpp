// Measured runs of the console's link against the simulated instrument, offscreen:
// continuous measurement as an RS-485 instrument at 115200 and at 9600 baud, a soak with
// every link fault at once over the USB personality, recordings over a USB-serial bridge with
// keep-alive answers among their packets, and the longest recording (480 s at 3200 samples
// per second, time-scaled) with split and merged packets.
//
//   link_figures [soak cycles, default 500] [recording time scale, default 24]
//                [recording length list index 0-6, default 6: 480 s]
//                [recordings over the bridge, default 100]
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "link/port_discovery.h"
#include "record/recording_plan.h"
#include "resident_memory.h"
#include "shell/main_window.h"
#include "simulator.h"
#include "vcl/dialogs.h"

namespace {

constexpr int TestPort = 7;

void runFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The console on a fresh settings file, connected to `simulator` at baud index `baudIndex`.
class ConsoleRun {
public:
    // `identity`: the device identity the port search found, the simulated USB port's for a
    // console that watches over its USB link.
    ConsoleRun(Simulator& simulator, int baudIndex, const std::string& languageFolder,
               std::string_view identity = {}) {
        char pattern[] = "/tmp/voltrane-figures-XXXXXX";
        folder_ = ::mkdtemp(pattern);
        const std::string settings = folder_ + "/SysSet.ini";
        std::ofstream(settings) << "[Devices]\nCOM7=" << simulator.consolePath()
                                << "\nCOM7_ID=" << identity << "\n[CommPort]\nPort=" << TestPort
                                << "\n[CommBaudrate]\nBaudrate=" << baudIndex << "\n";
        ConsoleSetup setup;
        setup.settingsFile = settings;
        setup.languageFolder = languageFolder;
        form = std::make_unique<TForm1>(setup);
        runFor(500);
    }
    ~ConsoleRun() {
        form.reset();
        std::filesystem::remove_all(folder_);
    }

    // Continuous measurement for `seconds` or until `cycles` reads went out; counts the
    // measurements decoded, those that differ from the first one, and the longest wait.
    struct Result {
        int decoded = 0;
        int wrong = 0;
        double seconds = 0;
        double longestGap = 0;
    };
    Result measure(
        double seconds, const std::function<bool()>& enough = [] { return false; }) {
        Result result;
        SamplingDataType first{};
        double lastTime = form->Sampling_Data.TestTime;
        QElapsedTimer run, gap;
        run.start();
        gap.start();
        form->ui.sSpeedButton4->click();
        while (run.elapsed() < seconds * 1000 && !enough()) {
            runFor(5);
            if (form->Sampling_Data.TestTime == lastTime)
                continue;
            lastTime = form->Sampling_Data.TestTime;
            result.longestGap = std::max(result.longestGap, gap.restart() / 1000.0);
            const SamplingDataType& now = form->Sampling_Data;
            if (result.decoded++ == 0)
                first = now;
            else if (now.U_rms != first.U_rms || now.SamplingNumber != 512 ||
                     std::memcmp(now.u_Sampling, first.u_Sampling, sizeof now.u_Sampling) != 0)
                ++result.wrong;
        }
        result.longestGap = std::max(result.longestGap, gap.elapsed() / 1000.0);
        result.seconds = run.elapsed() / 1000.0;
        form->ui.sSpeedButton8->click();
        runFor(300);
        return result;
    }

    // A recording at 3200 samples per second (480 s: 1,500 packets); counts what arrived and
    // how it was stored.
    struct Recorded {
        bool complete = false;
        std::uint32_t stored = 0;
        std::uint32_t lastPacket = 0;
        double seconds = 0;
    };
    Recorded recordAt3200(int lengthIndex, double timeoutSeconds) {
        Recording& recording = form->recording;
        QElapsedTimer run;
        run.start();
        form->console.startRecording({0, 0, 2, lengthIndex});
        while (run.elapsed() < timeoutSeconds * 1000 && recording.Record_RUN == 1)
            runFor(20);
        Recorded result;
        result.complete = recording.Record_RUN == 0 && recording.i_shift == recording.Record_Length;
        result.stored = recording.i_shift;
        result.lastPacket = recording.RecordInstrumentData.PackNumber;
        result.seconds = run.elapsed() / 1000.0;
        return result;
    }

    std::unique_ptr<TForm1> form;

private:
    std::string folder_;
};

// Continuous measurement for 20 s from an RS-485 instrument whose line runs at `lineBaud`
// (0: its bus rate, 115200), the console at baud index `baudIndex`.
ConsoleRun::Result measureOverRs485(int lineBaud, int baudIndex, const std::string& languages) {
    SimulatorOptions options;
    options.personality = Personality::Rs485;
    options.instrument.lineBaudRate = lineBaud;
    Simulator simulator(options);
    simulator.start();
    ConsoleRun console(simulator, baudIndex, languages);
    return console.measure(20);
}

// FNV-1a over `size` bytes, continuing from `hash`.
std::uint64_t hashed(const void* bytes, std::size_t size,
                     std::uint64_t hash = 0xCBF29CE484222325ull) {
    for (const std::uint8_t byte : std::span(static_cast<const std::uint8_t*>(bytes), size))
        hash = (hash ^ byte) * 0x100000001B3ull;
    return hash;
}

// What the instrument sent, before any fault struck it: the last measurements and the
// packets of the current recording, by their hashes, so that a measurement shown or a packet
// stored can be told from a wrong one.
class SentAnswers {
public:
    // From the simulator's thread.
    void take(const Frame& frame) {
        std::lock_guard lock(mutex_);
        const std::uint8_t* payload = frame.data() + 3;
        if (frame.size() == AnswerLength::Measurement) {
            measurements_.push_back(hashed(payload, MeasurementPayloadBytes));
            if (measurements_.size() > KeptMeasurements)
                measurements_.pop_front();
        } else if (frame.size() == AnswerLength::RecordingHeader) {
            packets_.clear();
        } else if (frame.size() == AnswerLength::RecordingPacket) {
            std::uint32_t number;
            std::memcpy(&number, payload + offsetof(RecordInstrumentDataType, PackNumber),
                        sizeof number);
            packets_[number] = hashed(payload + offsetof(RecordInstrumentDataType, u1_Sampling),
                                      2 * PacketSamples * sizeof(std::int16_t));
        }
    }
    bool sentMeasurement(const SamplingDataType& shown) const {
        const std::uint64_t hash = hashed(&shown, MeasurementPayloadBytes);
        std::lock_guard lock(mutex_);
        return std::find(measurements_.begin(), measurements_.end(), hash) != measurements_.end();
    }
    // Stored samples `from` ... `from` + 1023 of both channels against packet `number`.
    bool sentPacket(const RecordDataType& record, std::uint32_t from, std::uint32_t number) const {
        const std::uint64_t hash =
            hashed(record.I1_Sampling + from, PacketSamples * sizeof(std::int16_t),
                   hashed(record.U1_Sampling + from, PacketSamples * sizeof(std::int16_t)));
        std::lock_guard lock(mutex_);
        const auto sent = packets_.find(number);
        return sent != packets_.end() && sent->second == hash;
    }

private:
    static constexpr std::size_t KeptMeasurements = 64;
    mutable std::mutex mutex_;
    std::deque<std::uint64_t> measurements_;
    std::map<std::uint32_t, std::uint64_t> packets_;
};

// Every link fault at once on the instrument's USB port: answers dropped, corrupted, split,
// merged and behind garbage bytes, and the port vanishing and coming back once every 100
// measurement reads. Continuous measurement for `cycles` reads, then 60 s recordings
// (time-scaled) under the same faults, restarted as a user would after each one the faults
// end, and one under split and merged answers alone, which must be complete.
class Soak {
public:
    Soak(const std::string& languages, ScriptedDialogs& dialogs)
        : dialogs_(dialogs), simulator_(options()) {
        simulator_.start();
        console_ = std::make_unique<ConsoleRun>(simulator_, 7, languages, SimulatedUsbIdentity);
        for (const auto& [kind, probability] : Faults)
            simulator_.setFault(kind, {probability, 0});
    }
    ~Soak() {
        console_.reset();
        simulator_.stop();
        std::filesystem::remove_all(folder_);
    }

    void measure(int cycles) {
        TForm1& form = *console_->form;
        QElapsedTimer run, sinceDecode;
        run.start();
        double lastTime = form.Sampling_Data.TestTime;
        int vanishAt = VanishEvery;
        returned_ = false; // the first opening
        form.ui.sSpeedButton4->click();
        while (reads_ < cycles) {
            runFor(5);
            if (reads_ >= vanishAt) {
                simulator_.setFault(FaultKind::Vanish, {0, 1});
                vanishAt += VanishEvery;
            }
            noteReconnect(form.Comm1.PortOpen(), form.Cycle.tally().answersTaken);
            if (form.Sampling_Data.TestTime == lastTime)
                continue;
            lastTime = form.Sampling_Data.TestTime;
            if (decoded_++ == 0) {
                residentAtStart_ = residentMegabytes();
                sinceDecode.start();
            }
            longestWait_ = std::max(longestWait_, sinceDecode.restart() / 1000.0);
            if (!sent_.sentMeasurement(form.Sampling_Data))
                ++wrong_;
        }
        form.ui.sSpeedButton8->click();
        measureSeconds_ = run.elapsed() / 1000.0;
        const LinkTally& tally = form.Cycle.tally();
        std::printf(
            "Soak on the USB port: 10 %% dropped, 5 %% bad CRC, 10 %% split, 10 %% merged, 2 %% "
            "garbage bytes, the port gone for %.1f s every %d reads\n"
            "Continuous measurement: %d reads in %.0f s\n"
            "  %d measurements shown, %d wrong, longest wait for one %.2f s\n"
            "  answers taken %llu; dropped: bad CRC %llu, stray bytes %llu, other slave %llu "
            "(%llu bytes); reads repeated for a lost answer %llu\n"
            "  faults struck: drop %u, bad CRC %u, split %u, merge %u, garbage %u, vanish %u\n",
            VanishSeconds, VanishEvery, reads_.load(), measureSeconds_, decoded_, wrong_,
            longestWait_, ull(tally.answersTaken), ull(tally.dropped(Damage::BadCrc)),
            ull(tally.dropped(Damage::StrayBytes)), ull(tally.dropped(Damage::OtherSlave)),
            ull(tally.bytesDropped), ull(tally.readsRepeated), struck(FaultKind::Drop),
            struck(FaultKind::BadCrc), struck(FaultKind::Split), struck(FaultKind::Merge),
            struck(FaultKind::Garbage), struck(FaultKind::Vanish));
        reportReconnects();
    }

    // 60 s recordings at 3200 samples per second under every fault but the vanishing port,
    // for `seconds` of real time.
    void recordUnderFaults(double seconds) {
        simulator_.setFault(FaultKind::Vanish, {0, 0});
        Recordings result;
        QElapsedTimer run;
        run.start();
        while (run.elapsed() < seconds * 1000)
            record(result);
        std::printf("Recordings of 60 s under every fault but the vanishing port, %.0f s:\n",
                    run.elapsed() / 1000.0);
        report(result);
    }

    // One 60 s recording with split and merged answers only.
    void recordSplitAndMerged() {
        for (const FaultKind kind : {FaultKind::Drop, FaultKind::BadCrc, FaultKind::Garbage})
            simulator_.setFault(kind, {0, 0});
        Recordings result;
        record(result);
        std::printf("A 60 s recording with 10 %% of the answers split and 10 %% merged:\n");
        report(result);
        std::printf("Resident memory: %.1f MB after the first measurement, %.1f MB at the end "
                    "(%+.1f %%)\n",
                    residentAtStart_, residentMegabytes(),
                    (residentMegabytes() / residentAtStart_ - 1) * 100);
    }

private:
    static constexpr std::pair<FaultKind, double> Faults[] = {{FaultKind::Drop, 0.10},
                                                              {FaultKind::BadCrc, 0.05},
                                                              {FaultKind::Split, 0.10},
                                                              {FaultKind::Merge, 0.10},
                                                              {FaultKind::Garbage, 0.02}};
    static constexpr int VanishEvery = 100;
    static constexpr double VanishSeconds = 1.0;
    static constexpr double TimeScale = 8;
    static constexpr int SixtySeconds = 3;
    using Clock = std::chrono::steady_clock;

    struct Recordings {
        int started = 0;
        int complete = 0;
        int endedWithMessage = 0;
        int hanging = 0;
        std::uint64_t packetsStored = 0;
        std::uint64_t packetsWrong = 0; // lost, stored twice or out of place
    };

    static unsigned long long ull(std::uint64_t value) { return value; }
    static double secondsSince(Clock::time_point then) {
        return std::chrono::duration<double>(Clock::now() - then).count();
    }
    unsigned struck(FaultKind kind) const { return simulator_.faultsStruck(kind); }

    SimulatorOptions options() {
        char pattern[] = "/tmp/voltrane-soak-XXXXXX";
        folder_ = ::mkdtemp(pattern);
        SimulatorOptions options;
        options.linkPath = folder_ + "/instrument";
        options.timeScale = TimeScale;
        options.faultShape.splitPause = 0.03;
        options.faultShape.mergeHoldLimit = 0.3;
        options.faultShape.vanishFor = VanishSeconds;
        options.answered = [this](const Frame& frame) { sent_.take(frame); };
        options.trace = [this](const std::string& line) {
            if (line == "heard read 1 100 1074")
                ++reads_;
        };
        options.deviceReady = [this](const std::string&) {
            returnedAt_ = Clock::now();
            returned_ = true;
        };
        return options;
    }

    void record(Recordings& result) {
        TForm1& form = *console_->form;
        Recording& recording = form.recording;
        QElapsedTimer run;
        run.start();
        while (!form.Comm1.PortOpen() && run.elapsed() < 10000)
            runFor(20);
        const std::size_t messages = dialogs_.shown().size();
        const double headerTakenAt = recording.RecordData->RecordDateTime;
        form.console.startRecording({0, 0, 2, SixtySeconds});
        ++result.started;
        const double limit = 60 / TimeScale * 2 + 20;
        while (run.elapsed() < limit * 1000 && recording.Record_RUN == 1)
            runFor(20);
        if (recording.Record_RUN == 1) {
            ++result.hanging;
            form.console.stopRecording();
        } else if (recording.i_shift == recording.Record_Length) {
            ++result.complete;
        } else if (dialogs_.shown().size() > messages) {
            ++result.endedWithMessage;
        }
        // Without its header (lost on the way) the recording stores nothing.
        const std::uint32_t stored =
            recording.RecordData->RecordDateTime == headerTakenAt ? 0 : recording.i_shift;
        for (std::uint32_t from = 0; from < stored; from += PacketSamples) {
            ++result.packetsStored;
            if (!sent_.sentPacket(*recording.RecordData, from, from / PacketSamples))
                ++result.packetsWrong;
        }
        runFor(300); // the stop's answer, and packets still on their way
    }

    // After the port returned: the console has it open again, and the link is back once an
    // answer is taken.
    void noteReconnect(bool portOpen, std::uint64_t answersTaken) {
        if (returned_.exchange(false)) {
            answersAtReturn_ = answersTaken;
            reopening_ = reconnecting_ = true;
        }
        if (reopening_ && portOpen) {
            reopens_.push_back(secondsSince(returnedAt_));
            reopening_ = false;
        }
        if (reconnecting_ && answersTaken > answersAtReturn_) {
            reconnects_.push_back(secondsSince(returnedAt_));
            reconnecting_ = false;
        }
    }

    static void report(const Recordings& r) {
        std::printf("  %d started, %d complete, %d ended with \"Communication error, please "
                    "restart!\", %d never ended;\n  %llu packets stored, %llu of them lost, "
                    "stored twice or out of place\n",
                    r.started, r.complete, r.endedWithMessage, r.hanging, ull(r.packetsStored),
                    ull(r.packetsWrong));
    }

    void reportReconnects() const {
        std::printf("  returns of the port: %zu\n", reopens_.size());
        reportSpread("from the return to the port open again", reopens_);
        reportSpread("from the return to the first answer taken", reconnects_);
    }
    static void reportSpread(const char* what, const std::vector<double>& seconds) {
        if (seconds.empty())
            return;
        const auto [shortest, longest] = std::minmax_element(seconds.begin(), seconds.end());
        double sum = 0;
        for (const double value : seconds)
            sum += value;
        std::printf("  %s (%zu): shortest %.2f s, mean %.2f s, longest %.2f s\n", what,
                    seconds.size(), *shortest, sum / double(seconds.size()), *longest);
    }

    ScriptedDialogs& dialogs_;
    std::string folder_;
    SentAnswers sent_;
    std::atomic<int> reads_{0};
    std::atomic<bool> returned_{false};
    std::atomic<Clock::time_point> returnedAt_{};
    Simulator simulator_;
    std::unique_ptr<ConsoleRun> console_;
    int decoded_ = 0;
    int wrong_ = 0;
    double longestWait_ = 0;
    double measureSeconds_ = 0;
    double residentAtStart_ = 0;
    bool reopening_ = false;
    bool reconnecting_ = false;
    std::uint64_t answersAtReturn_ = 0;
    std::vector<double> reopens_;
    std::vector<double> reconnects_;
};
// 5 s recordings at 3200 samples per second (time-scaled) from an instrument on its USB port
// behind a USB-serial bridge: every answer cut into pieces of any size with pauses of a few
// milliseconds, a third merged with the next, and a keep-alive read due at every tick of the
// polling cycle, so that its answers land among the header and the packets. Each recording
// must be complete, and sample for sample what the instrument sent.
class BridgeRecordings {
public:
    static constexpr double TimeScale = 8;
    static constexpr int FiveSeconds = 0;

    BridgeRecordings(const std::string& languages, ScriptedDialogs& dialogs)
        : dialogs_(dialogs), simulator_(options()) {
        simulator_.start();
        console_ = std::make_unique<ConsoleRun>(simulator_, 7, languages, SimulatedUsbIdentity);
        keepAliveDue_.callOnTimeout(
            [this] { console_->form->Link.Communication_data.Task_flag[TaskKeepAlive] = true; });
        keepAliveDue_.start(20);
    }
    ~BridgeRecordings() {
        keepAliveDue_.stop();
        console_.reset();
        simulator_.stop();
    }

    void run(int recordings) {
        QElapsedTimer run;
        run.start();
        for (int k = 0; k < recordings; ++k)
            record();
        std::printf("%d recordings of 5 s at 3200 samples/s, %g times faster, over a USB-serial "
                    "bridge (every answer cut, a third merged, a keep-alive due at every tick), "
                    "%.0f s:\n  %d complete and exact, %d complete with a sample differing, "
                    "%d ended with \"Communication error, please restart!\", %d never ended\n"
                    "  keep-alive reads answered during the recordings: %d; answers cut %u, "
                    "merged %u; bytes dropped %llu\n",
                    recordings, TimeScale, run.elapsed() / 1000.0, exact_, inexact_,
                    endedWithMessage_, hanging_, keepAlives_.load(),
                    simulator_.faultsStruck(FaultKind::Cut),
                    simulator_.faultsStruck(FaultKind::Merge),
                    static_cast<unsigned long long>(console_->form->Cycle.tally().bytesDropped));
    }

private:
    SimulatorOptions options() {
        SimulatorOptions options;
        options.timeScale = TimeScale;
        options.faults[std::size_t(FaultKind::Cut)] = {1, 0};
        options.faults[std::size_t(FaultKind::Merge)] = {1.0 / 3, 0};
        options.faultShape.mergeHoldLimit = 0.3;
        options.answered = [this](const Frame& frame) { sent_.take(frame); };
        options.trace = [this](const std::string& line) {
            if (recording_ && line == "heard read 1 30001 2")
                ++keepAlives_;
        };
        return options;
    }

    void record() {
        TForm1& form = *console_->form;
        Recording& recording = form.recording;
        const std::size_t messages = dialogs_.shown().size();
        QElapsedTimer run;
        run.start();
        recording_ = true;
        form.console.startRecording({0, 0, 2, FiveSeconds});
        while (run.elapsed() < 30000 && recording.Record_RUN == 1)
            runFor(10);
        recording_ = false;
        if (recording.Record_RUN == 1) {
            ++hanging_;
            form.console.stopRecording();
        } else if (dialogs_.shown().size() > messages ||
                   recording.i_shift != recording.Record_Length) {
            ++endedWithMessage_;
        } else if (storedAsSent(*recording.RecordData, recording.i_shift)) {
            ++exact_;
        } else {
            ++inexact_;
        }
        runFor(100);
    }

    bool storedAsSent(const RecordDataType& record, std::uint32_t stored) const {
        for (std::uint32_t from = 0; from < stored; from += PacketSamples)
            if (!sent_.sentPacket(record, from, from / PacketSamples))
                return false;
        return true;
    }

    ScriptedDialogs& dialogs_;
    SentAnswers sent_;
    std::atomic<bool> recording_{false};
    std::atomic<int> keepAlives_{0};
    Simulator simulator_;
    std::unique_ptr<ConsoleRun> console_;
    QTimer keepAliveDue_;
    int exact_ = 0;
    int inexact_ = 0;
    int endedWithMessage_ = 0;
    int hanging_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as soon as it is measured
    ScriptedDialogs noMessageBoxes;
    const int soakCycles = argc > 1 ? std::atoi(argv[1]) : 500;
    const std::string languages = VOLTRANE_LANGUAGE_FOLDER;

    {
        const auto r = measureOverRs485(0, 7, languages);
        std::printf("RS-485, 115200 baud: %d measurements in %.1f s = %.2f per second, "
                    "longest wait %.2f s\n",
                    r.decoded, r.seconds, r.decoded / r.seconds, r.longestGap);
    }
    {
        const auto r = measureOverRs485(9600, 1, languages);
        std::printf("RS-485, 9600 baud: %d measurements in %.1f s = %.2f s per cycle, "
                    "longest cycle %.2f s\n",
                    r.decoded, r.seconds, r.seconds / r.decoded, r.longestGap);
    }
    if (const int recordings = argc > 4 ? std::atoi(argv[4]) : 100; recordings > 0)
        BridgeRecordings(languages, noMessageBoxes).run(recordings);
    if (soakCycles > 0) {
        Soak soak(languages, noMessageBoxes);
        soak.measure(soakCycles);
        soak.recordUnderFaults(120);
        soak.recordSplitAndMerged();
    }
    {
        const double timeScale = argc > 2 ? std::atof(argv[2]) : 24;
        const int lengthIndex = argc > 3 ? std::atoi(argv[3]) : 6;
        const RecordingPlan plan = planRecording(2, lengthIndex);
        const double seconds = double(plan.samples) / 3200;
        SimulatorOptions options;
        options.timeScale = timeScale;
        options.faultShape.splitPause = 0.002;
        Simulator simulator(options);
        simulator.start();
        ConsoleRun console(simulator, 7, languages);
        simulator.setFault(FaultKind::Split, {0.10, 0});
        simulator.setFault(FaultKind::Merge, {0.10, 0});
        const auto r = console.recordAt3200(lengthIndex, seconds / timeScale * 2 + 30);
        const std::uint32_t packets = plan.samples / PacketSamples;
        std::printf("Recording %.0f s at 3200 samples/s, %g times faster, 10 %% of the answers "
                    "split and 10 %% merged:\n  %s in %.1f s, %u samples stored of %u, "
                    "last packet number %u (%u expected);\n  faults struck: split %u, merge %u\n",
                    seconds, timeScale, r.complete ? "complete" : "NOT complete", r.seconds,
                    r.stored, plan.samples, r.lastPacket, packets - 1,
                    simulator.faultsStruck(FaultKind::Split),
                    simulator.faultsStruck(FaultKind::Merge));
    }
    return 0;
}
