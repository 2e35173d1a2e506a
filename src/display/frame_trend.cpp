/*
 * Shows measurement logs as a trend, taken either from rows arriving live from the
 * MeasurementLogger or from a CSV log read from disk. Both sources fill table_, which DisplayTrend
 * draws into a back buffer. The logger's signals feed takeRow and the status bar panels. A log
 * opened from disk is read again every two seconds from where the last read stopped. showingLive_
 * decides which source may add rows: opening a file clears it and starting a log sets it. Mouse
 * input changes timeWindow_ and the cursor, and each change ends in redraw, which also records the
 * plot rectangle that later mouse x values are measured against.
 */
#include "display/frame_trend.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

#include "base/file_image.h"
#include "base/ini_store.h"
#include "base/language_entries.h"
#include "console/measurement_logger.h"
#include "display/display_control.h"
#include "display/qt_canvas.h"
#include "vcl/color_select.h"
#include "vcl/console_window.h"
#include "vcl/dialogs.h"
#include "vcl/paint_box.h"

namespace {

// Milliseconds: the redraw timer's delay and the time between reads of an opened log.
constexpr int RedrawDelay = 50;
constexpr int FollowEvery = 2000;
// One wheel notch shows four fifths of the time, or five fourths.
constexpr double ZoomPerNotch = 0.8;

QString text(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Hours, minutes and seconds, each padded to two digits. Hours do not wrap at a day, so 90061 s
// gives 25:01:01.
QString elapsedText(std::chrono::seconds elapsed) {
    const long long s = elapsed.count();
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

// Returns everything from byte `from` to the end. A file that cannot be opened, or a failed seek,
// gives an empty array, which followOpenedLog treats as nothing gained.
QByteArray contentOf(const QString& path, qint64 from = 0) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from))
        return {};
    return file.readAll();
}

} // namespace

TFrame_Trend::TFrame_Trend(MeasurementLogger& logger, const DisplayControlType& display,
                           ConsoleWindow& window, QWidget* parent)
    : QWidget(parent), logger_(logger), display_(display), window_(window) {
    setObjectName(QStringLiteral("Frame_Trend"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* choosers = new QHBoxLayout;
    // Each slot gets one swatch and one chooser. The slot is captured in each lambda, so
    // chooseTrace knows which trace a chooser sets.
    for (std::size_t slot = 0; slot < TrendTraceCount; ++slot) {
        swatches_[slot] = new QLabel(this);
        swatches_[slot]->setFixedSize(14, 14);
        choosers_[slot] = new QComboBox(this);
        choosers_[slot]->setObjectName(QStringLiteral("traceChooser%1").arg(slot + 1));
        choosers_[slot]->setMinimumContentsLength(16);
        choosers->addWidget(swatches_[slot]);
        choosers->addWidget(choosers_[slot]);
        choosers->addSpacing(12);
        connect(choosers_[slot], &QComboBox::activated, this,
                [this, slot](int index) { chooseTrace(slot, index); });
    }
    choosers->addStretch(1);
    layout->addLayout(choosers);
    box_ = new PaintBox(this);
    box_->setObjectName(QStringLiteral("TrendBox"));
    box_->setMouseTracking(true);
    box_->installEventFilter(this);
    box_->OnPaint = [this](QPainter& painter) {
        box_->showBackBuffer(painter, canvas_, colorFromValue(display_.BackgroundColor));
    };
    layout->addWidget(box_, 1);

    redrawTimer_.SetEnabled(false);
    redrawTimer_.SetInterval(RedrawDelay);
    // The handler disables the timer before drawing, so each enabling works as a one-shot delayed
    // redraw.
    redrawTimer_.SetOnTimer([this] {
        redrawTimer_.SetEnabled(false);
        redraw();
    });
    // followTimer_ is started by openLog and stopped by startLogging, so only a log opened from
    // disk is read again.
    followTimer_.setInterval(FollowEvery);
    connect(&followTimer_, &QTimer::timeout, this, &TFrame_Trend::followOpenedLog);
    connect(&logger_, &MeasurementLogger::rowLogged, this, &TFrame_Trend::takeRow);
    connect(&logger_, &MeasurementLogger::rowsWritten, this, &TFrame_Trend::showRows);
    connect(&logger_, &MeasurementLogger::stopped, this, &TFrame_Trend::showStopped);
}

void TFrame_Trend::showLanguage(Language language, QComboBox& intervals, QComboBox& durations) {
    language_ = language;
    // In each chooser, index 0 is the no-trace entry and index q + 1 is quantity q, the mapping
    // chooseTrace reverses. The rebuilt lists are then set from traces_, so the chosen quantities
    // survive a language change.
    for (QComboBox* chooser : choosers_) {
        const int chosen = chooser->currentIndex();
        chooser->clear();
        chooser->addItem(window_.message(MessageEntry::NoTrace).trimmed());
        for (const QuantityInfo& quantity : quantities()) {
            QString name = text(quantity.names[std::size_t(language)]);
            if (!quantity.unit.empty())
                name += QStringLiteral(" (%1)").arg(text(quantity.unit));
            chooser->addItem(name);
        }
        chooser->setCurrentIndex(chosen);
    }
    for (std::size_t slot = 0; slot < TrendTraceCount; ++slot)
        choosers_[slot]->setCurrentIndex(traces_[slot] ? int(*traces_[slot]) + 1 : 0);
    // The ribbon lists keep their index, falling back to 0 when nothing was chosen (-1). Their
    // entry for 0 seconds takes the given text in place of an interval.
    const auto fill = [](QComboBox& list, auto seconds, const QString& zero) {
        const int chosen = list.currentIndex();
        list.clear();
        for (const int s : seconds)
            list.addItem(s == 0 ? zero : text(intervalText(std::chrono::seconds(s))));
        list.setCurrentIndex(std::max(chosen, 0));
    };
    fill(intervals, TrendIntervalSeconds, window_.message(MessageEntry::EveryResult).trimmed());
    fill(durations, TrendDurationSeconds, window_.message(MessageEntry::DurationOff).trimmed());
    redraw();
}

// Nothing changes if the file choice is cancelled or the logger fails to start. Only after a
// successful start does the view switch to live: following stops, the table empties, the time
// window follows the newest rows, and the status shows 0 rows.
void TFrame_Trend::startLogging(std::chrono::seconds interval, std::chrono::seconds duration) {
    bool append = false;
    const QString path = chooseLogFile(append);
    if (path.isEmpty())
        return;
    MeasurementLogger::Plan plan;
    plan.path = path.toStdString();
    plan.append = append;
    plan.interval = interval;
    plan.duration = duration;
    if (!logger_.start(plan))
        return;
    rememberChosen(text(LogFileFilter), path);
    followTimer_.stop();
    openedPath_.clear();
    table_.clear();
    timeWindow_.follow();
    showingLive_ = true;
    showRows(0);
    emit loggingChanged(true);
    redraw();
}

void TFrame_Trend::stopLogging() {
    logger_.stop();
}

// A new log named after the time, in the folder used last; an existing file chosen is
// continued, or replaced when the user says so twice.
QString TFrame_Trend::chooseLogFile(bool& append) {
    const QString name =
        QStringLiteral("Log_%1.csv")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")));
    QString path = chooseSaveFileName(text(LogFileFilter), name);
    if (path.isEmpty())
        return {};
    // .csv is added unless the path already ends with it in any letter case, so the existence
    // check sees the name that will be written.
    if (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        path += QStringLiteral(".csv");
    append = false;
    if (!QFileInfo::exists(path))
        return path;
    // The first question offers to continue the file. Declining asks whether to replace it, and
    // declining that too cancels with an empty path.
    if (askYesNo(window_.message(MessageEntry::LogAppendQuestion).trimmed(), ApplicationTitle)) {
        append = true;
        return path;
    }
    if (askYesNo(window_.message(MessageEntry::ReplaceFileQuestion).trimmed(),
                 window_.message(MessageEntry::ReplaceFileCaption).trimmed()))
        return path;
    return {};
}

void TFrame_Trend::openLog() {
    const QString path = chooseOpenFileName(text(LogFileFilter));
    if (!path.isEmpty())
        openLog(path.toStdString());
}

void TFrame_Trend::openLog(const std::string& path) {
    const QString file = QString::fromStdString(path);
    // The whole file is read at once under a wait cursor. If it is not a log, a warning names the
    // file and the view keeps what it showed.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QByteArray content = contentOf(file);
    const std::string_view bytes(content.constData(), std::size_t(content.size()));
    const std::optional<LogSeries> series = readLog(bytes);
    QGuiApplication::restoreOverrideCursor();
    if (!series) {
        showWarning(window_.message(MessageEntry::NotALog).trimmed() + QLatin1Char('\n') + file);
        return;
    }
    // The table is built aside and only then moved into table_. append returns how many rows were
    // kept out because of their time order.
    TrendTable opened;
    const std::size_t outOfOrder = opened.append(*series);
    table_ = std::move(opened);
    const std::size_t bodyStart = logBodyOffset(bytes);
    openedPath_ = file;
    // The header is kept so that later chunks can be read as logs of their own. The read position
    // is set just past the last newline, so a partial last line is read again later; with no
    // newline at all, npos + 1 wraps to 0.
    openedHead_ = std::string(bytes.substr(0, bodyStart));
    openedBytes_ = qint64(bytes.rfind('\n') + 1);
    followTimer_.start();
    showingLive_ = false;
    timeWindow_.follow();
    showLogFile(file, table_.size());
    redraw();
    // The warning comes after the redraw, so the view already shows the rows that were read.
    showSkipped(series->skippedLines, QString::fromStdString(series->firstSkipped), outOfOrder);
}

// One message for what a log opened lacks: the lines that could not be read, the first of
// them and why, and the rows its time order kept out of the view.
void TFrame_Trend::showSkipped(std::size_t lines, const QString& first, std::size_t outOfOrder) {
    QStringList said;
    if (lines > 0)
        said << window_.message(MessageEntry::LogLinesSkipped).trimmed() +
                    QStringLiteral(" %1\n%2").arg(lines).arg(first);
    if (outOfOrder > 0)
        said << window_.message(MessageEntry::LogRowsOutOfOrder).trimmed() +
                    QStringLiteral(" %1").arg(outOfOrder);
    // No message is shown when both counts are 0.
    if (!said.isEmpty())
        showWarning(said.join(QLatin1Char('\n')));
}

// Only whole lines are taken; a line still being written waits for the next look.
void TFrame_Trend::followOpenedLog() {
    const QByteArray gained = contentOf(openedPath_, openedBytes_);
    // end is one past the last newline in the new bytes. When they hold none, lastIndexOf gives -1
    // and end is 0, so the position stays and the same bytes are looked at again.
    const qsizetype end = gained.lastIndexOf('\n') + 1;
    if (end <= 0)
        return;
    const std::string text = openedHead_ + std::string(gained.constData(), std::size_t(end));
    if (const std::optional<LogSeries> series = readLog(text)) {
        table_.append(*series);
        showLogFile(openedPath_, table_.size());
        redrawTimer_.SetEnabled(true);
    }
    // The position advances even when readLog rejects the chunk, so a chunk that cannot be read is
    // not read again.
    openedBytes_ += end;
}

void TFrame_Trend::showLogFile(const QString& path, std::size_t rows) {
    // Panel 2 shows the file name without its folder, and panel 3 shows the row count.
    window_.showStatus(StatusScope::TrendPage, 2,
                       StatusText::labelled(MessageEntry::LogStatus, QFileInfo(path).fileName()));
    window_.showStatus(StatusScope::TrendPage, 3,
                       StatusText::figures(QStringLiteral("%1 %2").arg(rows).arg(
                           window_.message(MessageEntry::LogRows).trimmed())));
}

void TFrame_Trend::takeRow(const LogRow& row) {
    // Rows from the running log are ignored while a file opened from disk is shown.
    if (!showingLive_)
        return;
    table_.append(row);
    // Only the newest day stays in memory: a row at time t drops every row before t - 86 400 000
    // ms.
    table_.dropBefore(table_.lastTime() - TrendKeptMilliseconds);
    // No redraw is asked for while the page is hidden; showEvent asks for one when it becomes
    // visible.
    if (isVisible())
        redrawTimer_.SetEnabled(true);
}

void TFrame_Trend::showRows(std::size_t rows) {
    // Panel 4 shows the elapsed logging time; for example, 3725 s shows as 01:02:05.
    showLogFile(QString::fromStdString(logger_.path()), rows);
    window_.showStatus(StatusScope::TrendPage, 4,
                       StatusText::figures(elapsedText(logger_.elapsed())));
}

void TFrame_Trend::showStopped(const QString&) {
    window_.showStatus(StatusScope::TrendPage, 4,
                       StatusText::message(MessageEntry::LoggingStopped));
    emit loggingChanged(false);
}

void TFrame_Trend::chooseTrace(std::size_t slot, int index) {
    // Index 0, or -1 when nothing is chosen, clears the slot; index i picks quantity i - 1.
    traces_[slot] = index <= 0 ? std::nullopt : std::optional<Quantity>(Quantity(index - 1));
    redraw();
}

void TFrame_Trend::redraw() {
    // The swatch colours are set again on each redraw, so they follow changes to the display
    // colours.
    for (std::size_t slot = 0; slot < TrendTraceCount; ++slot)
        swatches_[slot]->setStyleSheet(
            QStringLiteral("background: %1;")
                .arg(colorFromValue(trendTraceColor(display_, slot)).name()));
    const QColor background = colorFromValue(display_.BackgroundColor);
    box_->fitBackBuffer(canvas_, background);
    {
        QtCanvas canvas(canvas_);
        const TrendScene scene{table_, timeWindow_.shown(table_), traces_, language_, cursorX_};
        // plot_ keeps the rectangle DisplayTrend drew into, and shareAt and the drag measure mouse
        // x against it.
        plot_ = DisplayTrend(canvas, {0, 0, box_->width(), box_->height()}, display_, scene);
    }
    box_->update();
}

void TFrame_Trend::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    redrawTimer_.SetEnabled(true);
}

double TFrame_Trend::shareAt(int x) const {
    // Gives 0 at the plot's left and 1 at its right; for example, left 50, width 500 and x 300
    // give 0.5. The width is taken as at least 1, so a plot_ not yet drawn cannot divide by zero.
    return double(x - plot_.left) / double(std::max(1, plot_.width()));
}

bool TFrame_Trend::eventFilter(QObject* watched, QEvent* event) {
    if (watched != box_)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Wheel: {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // Angles become fractional notches, and the zoom factor is 0.8 raised to that power. So
        // +120 gives 0.8, -120 gives 1.25, and half a notch gives about 0.894. A wheel event is
        // consumed even when it carries no vertical turn.
        const double notches = wheel->angleDelta().y() / 120.0;
        if (notches != 0)
            timeWindow_.zoom(table_, shareAt(int(wheel->position().x())),
                             std::pow(ZoomPerNotch, notches));
        redraw();
        return true;
    }
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            dragX_ = int(mouse->position().x());
        return true;
    }
    case QEvent::MouseMove: {
        const int x = int(static_cast<QMouseEvent*>(event)->position().x());
        // The scroll is the pointer's movement as a negated share of the plot's width, so moving
        // right by a tenth of the width passes -0.1. dragX_ moves on each time, so each step
        // scrolls only by the new movement.
        if (dragX_ && x != *dragX_) {
            timeWindow_.scroll(table_, -double(x - *dragX_) / std::max(1, plot_.width()));
            dragX_ = x;
        }
        cursorX_ = x;
        redraw();
        return true;
    }
    case QEvent::MouseButtonRelease:
        dragX_.reset();
        return true;
    case QEvent::MouseButtonDblClick:
        timeWindow_.follow();
        redraw();
        return true;
    // Leaving clears the cursor and ends any drag, so a release outside the box does not leave a
    // drag running. Returning false lets the event go on to the box.
    case QEvent::Leave:
        cursorX_.reset();
        dragX_.reset();
        redraw();
        return false;
    default:
        return QWidget::eventFilter(watched, event);
    }
}
