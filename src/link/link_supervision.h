#pragma once

#include <cstdint>

#include "link/console_events.h"
#include "vcl/vcl_timer.h"

class Communication;
class ConsoleWindow;
class PortSearch;

// The watch over the instrument's USB port: the keep-alive timer, which asks the polling
// cycle for a keep-alive read every 5 s, and the USB watchdog of the software settings
// page. Lengthy file and print work pauses both and tells the instrument so; a recording
// slows the watchdog down while its packets stream. All of it applies only while the
// instrument is on its USB port.
class LinkSupervision {
public:
    static constexpr int KeepAliveInterval = 5000;
    static constexpr int WatchdogInterval = 100;
    static constexpr int RecordingWatchdogInterval = 2000;

    LinkSupervision(Communication& link, ConsoleWindow& window, PortSearch& search);

    // Ticks to Norvane_Connection_Timer1Timer; the console binds it.
    VclTimer Norvane_Connection_Timer1;
    void Norvane_Connection_Timer1Timer();
    // The USB watchdog, ticking to watchdogTick (the console binds it); the software settings
    // page shows it as its Timer1.
    VclTimer UsbWatchdog;
    // Counts the ticks since the instrument was last heard: a keep-alive read after 5 of
    // them, and after 7 the port is closed and opened again if its device is there, which
    // picks up an adapter that was unplugged and plugged in again. Once its device was not
    // there, every tick tries again, so that the link is back as soon as the device is.
    void watchdogTick();

    // Before lengthy file work: keep-alive and watchdog off, the instrument told (register
    // 30000). `resume` undoes it: both timers as they were, the keep-alive read with one
    // register. Pauses nest (a file saved while an export runs): only the outermost pause
    // and its resume act.
    void pause();
    void resume();

    // The link paused for as long as the guard lives, so every way out of a handler,
    // an error included, resumes it.
    class Pause {
    public:
        explicit Pause(LinkSupervision& supervision) : supervision_(supervision) {
            supervision_.pause();
        }
        ~Pause() { supervision_.resume(); }
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        LinkSupervision& supervision_;
    };

    // When a recording is asked for: the watchdog slows down, on any link, while packets
    // stream.
    void recordingRequested();
    // When the header of a recording arrives: keep-alive off, packets keep the link alive.
    void recordingStarted();
    // When a recording ends (stopped or complete): keep-alive on, the watchdog at its
    // normal pace.
    void recordingEnded();

    // Who hears that the instrument's USB port went away and came back.
    void setEvents(ConsoleEvents& events) { events_ = &events; }

private:
    void reopenUsbPort();

    Communication& link_;
    ConsoleWindow& window_;
    PortSearch& search_;
    bool watchdogWasEnabled_ = false;
    bool deviceAwaited_ = false;
    ConsoleEvents* events_ = &ConsoleEvents::none();
    int pauseDepth_ = 0;
    // The watchdog's ticks since the instrument was last heard: toward the next keep-alive
    // read, and toward reopening the port. Both start afresh when the link's count of
    // restarts moved since the last tick.
    std::int32_t UsbConnCounter = 0;
    std::int32_t UsbResetcount = 0;
    std::uint64_t restartsSeen_ = 0;
};
