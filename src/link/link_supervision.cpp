/*
 * Watches the instrument's USB port with two timers. The keep-alive tick only raises a task flag
 * for the polling cycle. The watchdog tick counts ticks since the link last restarted its watch,
 * sends its own keep-alive read and reopens the port when the instrument stays silent. File work
 * and a recording's start and end switch the timers and the watchdog's pace. Lost and back are
 * told once per outage.
 */
#include "link/link_supervision.h"

#include <utility>

#include "base/language_entries.h"
#include "link/communication.h"
#include "link/port_search.h"
#include "link/register_map.h"
#include "serial/comm.h"
#include "vcl/console_window.h"

namespace {

// The counters must exceed these, so the keep-alive read goes on the sixth tick after a restart
// and the reopen on the eighth.
constexpr int KeepAliveAfterTicks = 5;
constexpr int ReopenAfterTicks = 7;

} // namespace

LinkSupervision::LinkSupervision(Communication& link, ConsoleWindow& window, PortSearch& search)
    : link_(link), window_(window), search_(search) {
    Norvane_Connection_Timer1.SetInterval(KeepAliveInterval);
    UsbWatchdog.SetInterval(WatchdogInterval);
}

void LinkSupervision::Norvane_Connection_Timer1Timer() {
    if (link_.onUsb())
        link_.Communication_data.Task_flag[TaskKeepAlive] = true;
}

void LinkSupervision::pause() {
    // The depth is counted on any link, but only the outermost pause acts, and only on USB.
    if (pauseDepth_++ > 0 || !link_.onUsb())
        return;
    Norvane_Connection_Timer1.SetEnabled(false);
    // Remembered so that resume puts the watchdog back as it was instead of switching it on.
    watchdogWasEnabled_ = UsbWatchdog.Enabled();
    UsbWatchdog.SetEnabled(false);
    link_.ReadInstrumentCommand(link_.instrumentAddress(), Register::PauseNotice,
                                RegisterCount::OneRegister);
}

void LinkSupervision::resume() {
    // A resume with no pause open does nothing.
    if (pauseDepth_ == 0 || --pauseDepth_ > 0 || !link_.onUsb())
        return;
    Norvane_Connection_Timer1.SetEnabled(true);
    UsbWatchdog.SetEnabled(watchdogWasEnabled_);
    link_.ReadInstrumentCommand(link_.instrumentAddress(), Register::KeepAlive,
                                RegisterCount::KeepAliveAfterFile);
}

void LinkSupervision::recordingRequested() {
    // Done on any link, while recordingEnded restores the normal pace only on USB.
    UsbWatchdog.SetInterval(RecordingWatchdogInterval);
}

void LinkSupervision::recordingStarted() {
    if (link_.onUsb())
        Norvane_Connection_Timer1.SetEnabled(false);
}

void LinkSupervision::recordingEnded() {
    if (!link_.onUsb())
        return;
    UsbWatchdog.SetInterval(WatchdogInterval);
    Norvane_Connection_Timer1.SetEnabled(true);
}

void LinkSupervision::watchdogTick() {
    // However many restarts came since the last tick, both counters start again from this one.
    if (const std::uint64_t restarts = link_.usbWatchRestarts(); restarts != restartsSeen_) {
        restartsSeen_ = restarts;
        UsbConnCounter = UsbResetcount = 0;
    }
    ++UsbConnCounter;
    ++UsbResetcount;
    if (!link_.onUsb())
        return;
    if (UsbConnCounter > KeepAliveAfterTicks) {
        UsbConnCounter = 0;
        link_.ReadInstrumentCommand(link_.instrumentAddress(), Register::KeepAlive,
                                    RegisterCount::KeepAlive);
    }
    // While the device is awaited, every tick reopens.
    if (UsbResetcount > ReopenAfterTicks || deviceAwaited_) {
        link_.restartUsbWatch();
        reopenUsbPort();
    }
}

void LinkSupervision::reopenUsbPort() {
    TComm& port = link_.Comm1;
    // If the probe fails, the && skips SetPortOpen(true) and the port stays closed.
    port.SetPortOpen(false);
    const bool reopened = search_.probePort(search_.portNumber()) && [&port] {
        try {
            port.SetPortOpen(true);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }();
    // Becomes true exactly when the reopen failed. The old value decides whether Lost or Back is
    // told.
    const bool wasAwaited = std::exchange(deviceAwaited_, !reopened);
    if (!reopened) {
        window_.showStatus(StatusScope::Link, 0, StatusText::message(MessageEntry::UsbLinkLost));
        if (!wasAwaited)
            events_->linkStateChanged(LinkState::Lost);
        return;
    }
    window_.showStatus(StatusScope::Link, 0, StatusText::message(MessageEntry::UsbLinkRestored));
    if (wasAwaited)
        events_->linkStateChanged(LinkState::Back);
    // A keep-alive read goes out now, so its count starts again.
    UsbConnCounter = 0;
    link_.ReadInstrumentCommand(link_.instrumentAddress(), Register::KeepAlive,
                                RegisterCount::KeepAlive);
}
