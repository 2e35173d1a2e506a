#pragma once

#include <QString>
#include <QStringList>

// What the instrument settings page changes outside itself; the main window implements it.
class InstrumentPageHost {
public:
    // The range names the instrument's model gives: the parameter table shows them, and the
    // recording page's range lists take them with the current list at `currentIndex` and
    // the voltage list at `voltageIndex` (-1: nothing selected).
    virtual void showRangeNames(const QStringList& voltage, const QStringList& current,
                                int currentIndex, int voltageIndex) = 0;
    // The instrument now listens at `address` and the rate of the software settings page's
    // baud list index `baudIndex`: that page stores both and reopens the link with them.
    virtual void useBusSettings(int baudIndex, const QString& address) = 0;

protected:
    ~InstrumentPageHost() = default;
};
