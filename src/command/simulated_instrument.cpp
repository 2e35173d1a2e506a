/*
 * Runs voltrane-sim from the program's folder with a usb or rs485 personality and the given
 * options, and ends it on destruction, killing it if it is not done two seconds after terminate.
 * port waits for the simulator's first output line, the path of its device, and returns it as a
 * SubstitutePort.
 */
#include "command/simulated_instrument.h"

#include <csignal>
#include <sys/prctl.h>

namespace {

constexpr int StartMilliseconds = 5000;

} // namespace

SimulatedInstrument::SimulatedInstrument(const std::filesystem::path& programFolder,
                                         const QStringList& options, bool usb)
    : usb_(usb) {
    process_.setProgram(QString::fromStdString((programFolder / "voltrane-sim").string()));
    process_.setArguments(QStringList{QStringLiteral("--personality"),
                                      usb ? QStringLiteral("usb") : QStringLiteral("rs485")} +
                          options);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The child gets SIGTERM when its parent dies, so a crashed program leaves no simulator
    // running.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process_.start();
}

SimulatedInstrument::~SimulatedInstrument() {
    process_.terminate();
    if (!process_.waitForFinished(2000))
        process_.kill();
}

std::optional<SubstitutePort> SimulatedInstrument::port() {
    // Each wait takes up to five seconds; no start or no full line in that time gives none.
    if (!process_.waitForStarted(StartMilliseconds))
        return std::nullopt;
    while (!process_.canReadLine())
        if (!process_.waitForReadyRead(StartMilliseconds))
            return std::nullopt;
    const QString path = QString::fromLocal8Bit(process_.readLine()).trimmed();
    // An RS-485 line has no USB identity; the instrument's USB port has the simulator's.
    return SubstitutePort{PortNumber, path.toStdString(),
                          usb_ ? std::string(SimulatedUsbIdentity) : std::string(RS485Identity)};
}
