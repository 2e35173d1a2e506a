#include "link/link_supervision.h"

#include "link/communication.h"
#include "link/register_map.h"

LinkSupervision::LinkSupervision(Communication& link) : link_(link) {
    Norvane_Connection_Timer1.SetInterval(KeepAliveInterval);
    UsbWatchdog.SetInterval(WatchdogInterval);
}

bool LinkSupervision::onUsb() const {
    return link_.CommPortType == 1;
}

void LinkSupervision::Norvane_Connection_Timer1Timer() {
    if (onUsb())
        link_.Communication_data.Task_flag[TaskKeepAlive] = true;
}

void LinkSupervision::pause() {
    if (!onUsb())
        return;
    Norvane_Connection_Timer1.SetEnabled(false);
    watchdogWasEnabled_ = UsbWatchdog.Enabled();
    UsbWatchdog.SetEnabled(false);
    link_.ReadInstrumentCommand(link_.InstrumentAddress, Register::PauseNotice,
                                RegisterCount::OneRegister);
}

void LinkSupervision::resume() {
    if (!onUsb())
        return;
    Norvane_Connection_Timer1.SetEnabled(true);
    UsbWatchdog.SetEnabled(watchdogWasEnabled_);
    link_.ReadInstrumentCommand(link_.InstrumentAddress, Register::KeepAlive,
                                RegisterCount::KeepAliveAfterFile);
}

void LinkSupervision::recordingStarted() {
    if (onUsb())
        Norvane_Connection_Timer1.SetEnabled(false);
}

void LinkSupervision::recordingEnded() {
    if (!onUsb())
        return;
    UsbWatchdog.SetInterval(WatchdogInterval);
    Norvane_Connection_Timer1.SetEnabled(true);
}
