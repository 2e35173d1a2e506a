/*
 * Reads the system locale's decimal point and falls back to '.'.
 */
#include "vcl/decimal_separator.h"

#include <QLocale>

char userDecimalSeparator() {
    const QString separator = QLocale::system().decimalPoint();
    return separator.size() == 1 && separator[0].unicode() < 0x80 ? separator[0].toLatin1() : '.';
}
