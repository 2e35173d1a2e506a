#pragma once

#include "vcl/vcl_timer.h"

class Communication;

// The watch over the instrument's USB port: the keep-alive timer, which asks the polling
// cycle for a keep-alive read every 5 s, and the USB watchdog of the software settings
// page. Lengthy file and print work pauses both and tells the instrument so; a recording
// slows the watchdog down while its packets stream. All of it applies only while the
// instrument is on its USB port.
class LinkSupervision {
public:
    static constexpr int KeepAliveInterval = 5000;
    static constexpr int WatchdogInterval = 100;

    explicit LinkSupervision(Communication& link);

    // Ticks to Norvane_Connection_Timer1Timer; the main window binds it.
    VclTimer Norvane_Connection_Timer1;
    void Norvane_Connection_Timer1Timer();
    // The USB watchdog; the software settings page shows it as its Timer1 and handles its
    // ticks.
    VclTimer UsbWatchdog;

    // Before lengthy file work: keep-alive and watchdog off, the instrument told (register
    // 30000). `resume` undoes it: both timers as they were, the keep-alive read with one
    // register.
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

    // While the header of a recording arrives: keep-alive off, packets keep the link alive.
    void recordingStarted();
    // When a recording ends (stopped or complete): keep-alive on, the watchdog at its
    // normal pace.
    void recordingEnded();

private:
    bool onUsb() const;

    Communication& link_;
    bool watchdogWasEnabled_ = false;
};
