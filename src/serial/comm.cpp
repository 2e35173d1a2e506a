/*
 * Wraps a serial port in a component with property setters, output calls, reads and a polling
 * timer. OpenComm opens the device for FCommPort, purges it and applies the line settings. Each
 * setter stores its field and reapplies the settings only when the value differs and the port is
 * open. ProcTimer runs every 100 ms: it closes a lost port, reads the queued count and the errors,
 * calls the receive, modem and error handlers, and lets the event loop run between them. Reads
 * copy at most a buffer of bytes into FInputByteData, and the text up to the first zero byte into
 * FInputData.
 */
#include "serial/comm.h"

#include <QByteArray>
#include <QCoreApplication>

#include <algorithm>
#include <string>

#include "serial/link_logging.h"
#include "serial/qt_serial_port.h"
#include "vcl/dialogs.h"

namespace {

constexpr int PollIntervalMs = 100;

constexpr char CannotConnectMessage[] = "  Can not connect the instrument!  ";
constexpr char CannotSetupMessage[] = "Cannot setup comm buffer";
constexpr char NotOpenedMessage[] = "COM Port is not opened yet!";
constexpr char AlreadyOpenMessage[] = "COM Port has been opened!";

// The queued count the previous AfterTrigger tick saw; one for all instances, reset by
// every constructor.
std::int32_t Old_DataCount = 0;

// Space-separated hex for the frame trace; for example, the bytes 1 and 171 give "01 ab".
QByteArray hexDump(std::span<const std::uint8_t> bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()))
        .toHex(' ');
}

void processMessages() {
    QCoreApplication::processEvents();
}

} // namespace

TComm::TComm(QObject* parent) : QObject(parent) {
    // Resets the shared count, so with FTrigger set the first ticks wait for a steady count.
    Old_DataCount = 0;
    CommTimer.SetInterval(PollIntervalMs);
    CommTimer.SetOnTimer([this] { ProcTimer(); });
}

std::string TComm::DevicePath() const {
    return devicePathForPort(portNumber(FCommPort), FDevicePaths);
}

void TComm::SetDevicePaths(PortDevicePaths paths) {
    FDevicePaths = std::move(paths);
}

// Asking to open an already open port shows a message and keeps the existing port.
void TComm::SetPortOpen(bool open) {
    if (!open) {
        CloseComm();
    } else if (hComm) {
        showCritical(AlreadyOpenMessage);
    } else {
        OpenComm();
    }
}

void TComm::OpenComm() {
    const std::string path = devicePathForPort(portNumber(FCommPort), FDevicePaths);
    auto port = std::make_unique<QtSerialPort>();
    const SerialPort::OpenResult result = port->open(path);
    // On failure hComm stays empty and the new port object is destroyed. NotALine is reported as a
    // buffer setup failure and every other failure as no connection.
    if (result != SerialPort::OpenResult::Opened) {
        qCDebug(lcLink) << "COM" << portNumber(FCommPort) << path.c_str() << "not opened";
        throw ECommError(result == SerialPort::OpenResult::NotALine ? CannotSetupMessage
                                                                    : CannotConnectMessage);
    }
    qCDebug(lcLink) << "COM" << portNumber(FCommPort) << path.c_str() << "opened";
    // hComm is set before SetCommState, which dereferences it.
    hComm = std::move(port);
    hComm->purgeAll();
    SetCommState();
}

void TComm::CloseComm() {
    if (!hComm)
        return;
    hComm.reset();
    qCDebug(lcLink) << "COM" << portNumber(FCommPort) << "closed";
}

void TComm::SetBaudRate(TBaudRate value) {
    ChangeLineSetting(FBaudRate, value);
}

void TComm::SetHwHandShaking(THWHandShaking value) {
    ChangeLineSetting(FHwHandShaking, value);
}

void TComm::SetSwHandShaking(TSWHandShaking value) {
    ChangeLineSetting(FSwHandShaking, value);
}

void TComm::SetDataBits(TDataBits value) {
    ChangeLineSetting(FDataBits, value);
}

void TComm::SetParity(TParity value) {
    ChangeLineSetting(FParity, value);
}

void TComm::SetStopBits(TStopBits value) {
    ChangeLineSetting(FStopBits, value);
}

template <typename Setting>
void TComm::ChangeLineSetting(Setting& field, Setting value) {
    // An equal value returns early, so setting the same baud again does not reapply the line
    // settings.
    if (field == value)
        return;
    field = value;
    // On a closed port the value is only stored; OpenComm applies it later.
    if (hComm)
        SetCommState();
}

void TComm::SetCommState() {
    const LineSettings settings =
        lineSettingsFor(FBaudRate, FHwHandShaking, FSwHandShaking, FDataBits, FParity, FStopBits);
    qCDebug(lcLink) << "line" << settings.baudRate << "baud," << settings.dataBits << "data bits";
    hComm->applyLineSettings(settings);
}

void TComm::SetInputLen(std::uint32_t value) {
    // Clamped to INPUTBUFFERSIZE; 0 means read everything queued, up to the buffer.
    FInputLen = std::min<std::uint32_t>(value, INPUTBUFFERSIZE);
}

void TComm::SetDTRStatus(bool on) {
    if (!hComm)
        return;
    // On a closed port the call is ignored and FDTR keeps its old value.
    FDTR = on;
    hComm->setDataTerminalReady(on);
}

void TComm::SetRTSStatus(bool on) {
    if (!hComm)
        return;
    FRTS = on;
    hComm->setRequestToSend(on);
}

std::uint32_t TComm::ReadInDataCount() {
    // Also refreshes FCommError.
    return hComm ? ClearCommError() : 0;
}

void TComm::SetInDataCount(std::uint32_t value) {
    // Only 0 has an effect, which discards the queued input; other values are ignored.
    if (value == 0 && hComm)
        hComm->purgeInput();
}

bool TComm::OutputBlockByte(std::span<const std::uint8_t> ByteData, std::uint32_t Length) {
    if (!hComm)
        return RefuseWrite();
    // A Length beyond the span is cut to the span's size, so no byte past the span is sent.
    Send(ByteData.first(std::min<std::size_t>(Length, ByteData.size())));
    return true;
}

bool TComm::OutputByte(std::span<const std::uint8_t> ByteData) {
    if (!hComm)
        return RefuseWrite();
    // One write per byte, each traced as its own frame.
    for (std::size_t i = 0; i < ByteData.size(); ++i)
        Send(ByteData.subspan(i, 1));
    return true;
}

bool TComm::OutputString(const QString& DataToWrite) {
    if (!hComm)
        return RefuseWrite();
    // Characters outside Latin-1 become '?'.
    const QByteArray text = DataToWrite.toLatin1();
    return Send({reinterpret_cast<const std::uint8_t*>(text.constData()),
                 static_cast<std::size_t>(text.size())});
}

std::uint32_t TComm::ReadInputByte(const std::uint8_t*& AP) {
    ReadProcess();
    // AP points into FInputByteData, which the next read reassigns.
    AP = FInputByteData.data();
    return static_cast<std::uint32_t>(FInputByteData.size()) - 1;
}

std::span<const std::uint8_t> TComm::takeInput() {
    // Gives an empty span when nothing new was read, rather than the bytes still held from before.
    if (ReadProcess() == 0)
        return {};
    return FInputByteData;
}

QString TComm::ReadInputData() {
    ReadProcess();
    // When nothing is queued, the previous text comes back unchanged.
    return FInputData;
}

void TComm::GetModemState() {
    if (!hComm)
        throw ECommError(NotOpenedMessage);
    // FCommEvent stays 0 when the port gives no modem line state.
    FCommEvent = 0;
    if (const std::optional<ModemLines> lines = hComm->modemLines())
        FCommEvent = takeModemLineChanges(FModemLines, *lines);
}

void TComm::ReceiveData() {
    if (FOnReceiveData)
        FOnReceiveData(this);
}

void TComm::ReceiveError(std::uint32_t EvtMask) {
    if (FOnReceiveError)
        FOnReceiveError(this, EvtMask);
}

void TComm::ModemStateChange(std::uint32_t ModemEvent) {
    if (FOnModemStateChange)
        FOnModemStateChange(this, ModemEvent);
}

void TComm::ProcTimer() {
    // A lost port is closed first, so the rest of the tick sees it as closed.
    if (hComm && hComm->lost()) {
        qCDebug(lcLink) << "COM" << portNumber(FCommPort) << "lost";
        CloseComm();
    }
    if (!hComm)
        return;
    MyDataCount = ClearCommError();
    // With FTrigger set, the handlers run only once the queued count is the same on two ticks in a
    // row. For example, counts 40, 80, 80 reach the handlers on the third tick, and Old_DataCount
    // then goes back to 0.
    if (FTrigger) {
        if (Old_DataCount != static_cast<std::int32_t>(MyDataCount)) {
            Old_DataCount = static_cast<std::int32_t>(MyDataCount);
            return;
        }
        Old_DataCount = 0;
    }
    // An FRThreshold of 0 turns the receive handler off.
    if (FRThreshold > 0 && MyDataCount >= FRThreshold)
        ReceiveData();
    // The receive handler may have closed the port; the modem query would then throw out
    // of the timer.
    if (!hComm)
        return;
    GetModemState();
    // Lets pending events run between the handlers.
    processMessages();
    if (FCommEvent != 0)
        ModemStateChange(FCommEvent);
    processMessages();
    if (FCommError != 0)
        ReceiveError(FCommError);
    processMessages();
}

std::size_t TComm::ReadProcess() {
    if (!hComm)
        return 0;
    const std::uint32_t queued = ClearCommError();
    if (queued == 0)
        return 0;
    // A backlog beyond the read buffer is taken a buffer at a time; the rest stays queued
    // for the next read, so a burst of recording packets is never thrown away.
    const std::size_t wanted = std::min<std::size_t>(
        FInputLen != 0 ? std::min(FInputLen, queued) : queued, INPUTBUFFERSIZE);
    // read may return fewer bytes than wanted; only the bytes actually read are kept.
    const std::size_t count = hComm->read(std::span(szInputBuffer).first(wanted));
    // A zero-byte read leaves the previous FInputByteData and FInputData as they were.
    if (count > 0)
        KeepRead(count);
    return count;
}

void TComm::KeepRead(std::size_t count) {
    const auto bytes = std::span(szInputBuffer).first(count);
    qCDebug(lcLinkFrames).noquote() << "received" << count << hexDump(bytes);
    FInputByteData.assign(bytes.begin(), bytes.end());
    // The text stops at the first zero byte, while the byte copy keeps every byte.
    const auto textEnd = std::find(bytes.begin(), bytes.end(), 0);
    FInputData = QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()),
                                     static_cast<qsizetype>(textEnd - bytes.begin()));
}

std::uint32_t TComm::ClearCommError() {
    // Dereferences hComm, so every caller checks that the port is open first.
    const SerialPort::Status status = hComm->takeStatus();
    FCommError = status.errors;
    return status.queued;
}

bool TComm::Send(std::span<const std::uint8_t> bytes) {
    qCDebug(lcLinkFrames).noquote() << "sent" << bytes.size() << hexDump(bytes);
    return hComm->write(bytes);
}

bool TComm::RefuseWrite() {
    qCDebug(lcLink) << "write refused: port closed";
    // Every output call on a closed port shows this message and returns false.
    showCritical(NotOpenedMessage);
    return false;
}
