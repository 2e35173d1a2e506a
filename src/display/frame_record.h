#pragma once

#include <QImage>
#include <QStringList>
#include <QWidget>

#include <cstdint>

#include "display/record_view.h"
#include "ui_frame_record.h"
#include "vcl/vcl_timer.h"

class ConsoleWindow;
struct DisplayControlType;
class QToolButton;
class Recording;

// The record page: a window of the recording drawn by the record view, moved by dragging
// the plot or with the scroll bar under it, a cursor with the values under the mouse, and
// the legend switching the traces; and the sampling-rate lists the port search installs on
// the ribbon (Memo1 for the instrument's USB port, Memo2 for any other link).
class TFrame_Record : public QWidget {
    Q_OBJECT
public:
    // `canvas` is the view's back buffer; the window's status panel 2 shows the record's
    // time with every redraw.
    TFrame_Record(Recording& recording, const DisplayControlType& display, ConsoleWindow& window,
                  QImage& canvas, QWidget* parent);

    QStringList memoLines(const QPlainTextEdit* memo) const;

    Ui::TFrame_Record ui;
    // The scroll bar's pacing (50 ms) and the one-shot redraw (10 ms).
    VclTimer Timer1;
    VclTimer Timer_Updata_Record_Display;
    RecordTraces Traces;
    ZoomButtons Zoom;

    void Timer_Updata_Record_DisplayTimer();
    void Timer1Timer();
    void sScrollBar1Change(int position);
    void PaintBox1MouseDown(Qt::MouseButton Button, int X, int Y);
    void PaintBox1MouseMove(int X);
    void PaintBox1MouseUp(int Y);
    void PaintBox1MouseEnter();
    void PaintBox1MouseLeave();
    // The recording page's zoom buttons; they show the states Zoom gives them.
    void zoomIn(QToolButton& zoomInButton, QToolButton& zoomOutButton);
    void zoomOut(QToolButton& zoomInButton, QToolButton& zoomOutButton);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int legendBand() const;

    Recording& recording_;
    const DisplayControlType& display_;
    ConsoleWindow& window_;
    QImage& canvas_;
    std::uint8_t mouse_down_flag = 0;
    std::int32_t mouse_shift = 0;
    std::uint8_t DisplayPoint = 0;
};
