/*
 * Formats console date-times and today's date with the system locale.
 */
#include "vcl/date_time_text.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include "base/date_time.h"

QString dateTimeText(double dateTime) {
    const std::optional<CivilDateTime> shown = civilFromDateTime(dateTime);
    if (!shown)
        return QStringLiteral("--");
    const CivilDateTime& civil = *shown;
    const QDate date(civil.year, civil.month, civil.day);
    // Milliseconds are passed, but they show only if the long format asks for them.
    const QTime time(civil.hour, civil.minute, civil.second, civil.millisecond);
    const QLocale locale = QLocale::system();
    // The long time without the time zone that some locales add to it.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // Drops each standalone run of t, Qt's time-zone letter, with the spaces before it: "h:mm:ss
    // AP t" becomes "h:mm:ss AP", and trimmed() then clears what is left at the ends.
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b")));
    return locale.toString(date, QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(time, timeFormat.trimmed());
}

QString todayText() {
    return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
}
