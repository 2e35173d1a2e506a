#pragma once

#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <chrono>
#include <optional>
#include <string>

#include "display/trend_view.h"
#include "log/trend_table.h"
#include "vcl/vcl_timer.h"

class ConsoleWindow;
class MeasurementLogger;
class PaintBox;
class QComboBox;
class QLabel;
struct DisplayControlType;
struct LogRow;

// The lists of the trend page's ribbon: the logging intervals and the durations a log may
// run for (0 is every result, and no limit).
inline constexpr std::array<int, 11> TrendIntervalSeconds{0,  1,   2,   5,    10,  30,
                                                          60, 300, 600, 1800, 3600};
inline constexpr std::array<int, 10> TrendDurationSeconds{
    0, 600, 1800, 3600, 2 * 3600, 4 * 3600, 8 * 3600, 12 * 3600, 24 * 3600, 48 * 3600};

// What the live view keeps in memory: the newest day; the file keeps everything.
inline constexpr std::int64_t TrendKeptMilliseconds = 24LL * 3600 * 1000;

// "Measurement Log(.csv)|*.csv": the file dialogs of logs.
inline constexpr std::string_view LogFileFilter = "Measurement Log(.csv)|*.csv";

// The trend page: the trend view of the log being written, or of a log opened from disk
// (followed while another console still writes it), four choosers of the quantities drawn,
// and the running log's file, rows and time in the status bar. The wheel zooms the time
// around the pointer, a drag scrolls, a double-click follows the newest rows again.
class TFrame_Trend : public QWidget {
    Q_OBJECT
public:
    TFrame_Trend(MeasurementLogger& logger, const DisplayControlType& display,
                 ConsoleWindow& window, QWidget* parent);

    // The choosers and the ribbon's two lists in the language in use; choices stay.
    void showLanguage(Language language, QComboBox& intervals, QComboBox& durations);

    // Start Logging: a file is chosen (a new one named after the time in the folder used
    // last, or a log to continue), then the log runs at `interval` for `duration`.
    void startLogging(std::chrono::seconds interval, std::chrono::seconds duration);
    void stopLogging();
    // The open button: the log chosen, into the view.
    void openLog();
    void openLog(const std::string& path);

    const TrendTable& table() const { return table_; }
    TrendTimes shownTimes() const { return timeWindow_.shown(table_); }
    const TrendTraces& traces() const { return traces_; }
    Language language() const { return language_; }
    // Where the view drew its plot last, in the box's pixels.
    const ViewRect& plot() const { return plot_; }
    PaintBox& box() const { return *box_; }

    void redraw();

signals:
    void loggingChanged(bool running);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void takeRow(const LogRow& row);
    void showRows(std::size_t rows);
    void showStopped(const QString& why);
    void chooseTrace(std::size_t slot, int index);
    QString chooseLogFile(bool& append);
    // Reads what the opened log gained since the last look.
    void followOpenedLog();
    void showLogFile(const QString& path, std::size_t rows);
    void showSkipped(std::size_t lines, const QString& first, std::size_t outOfOrder);
    double shareAt(int x) const;

    MeasurementLogger& logger_;
    const DisplayControlType& display_;
    ConsoleWindow& window_;
    Language language_ = Language::English;

    std::array<QComboBox*, TrendTraceCount> choosers_{};
    std::array<QLabel*, TrendTraceCount> swatches_{};
    PaintBox* box_ = nullptr;
    QImage canvas_;
    VclTimer redrawTimer_;
    ViewRect plot_{};

    TrendTable table_;
    TrendWindow timeWindow_;
    TrendTraces traces_ = DefaultTrendTraces;
    std::optional<int> cursorX_;
    std::optional<int> dragX_;
    // The view shows the running log, not a file opened.
    bool showingLive_ = true;

    // A log opened from disk, read up to `openedBytes_` (whole lines), its header again
    // before what it gains.
    QString openedPath_;
    std::string openedHead_;
    qint64 openedBytes_ = 0;
    QTimer followTimer_;
};
