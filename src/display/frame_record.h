#pragma once

#include <QImage>
#include <QStringList>
#include <QWidget>

#include <cstdint>

#include "display/record_navigation.h"
#include "display/record_view.h"
#include "display/view_geometry.h"
#include "ui_frame_record.h"
#include "vcl/vcl_timer.h"

class Canvas;
class ConsoleWindow;
struct DisplayControlType;
class QToolButton;
class Recording;

// The record page: a window of the recording drawn by the record view, moved by dragging
// the plot (the sample grabbed stays under the pointer), with the scroll bar under it (a click
// in its trough moves a page) and the zoom buttons, zoomed around the pointer by the wheel; a
// cursor with the values under the mouse, and the legend switching the traces; and the
// sampling-rate lists the port search installs on the ribbon (Memo1 for the instrument's USB
// port, Memo2 for any other link).
class TFrame_Record : public QWidget {
    Q_OBJECT
public:
    // `canvas` is the view's back buffer; the window's status panel 2 shows the record's
    // time with every redraw.
    TFrame_Record(Recording& recording, const DisplayControlType& display,
                  const ViewOptions& options, ConsoleWindow& window, QImage& canvas,
                  QWidget* parent);

    QStringList memoLines(const QPlainTextEdit* memo) const;

    Ui::TFrame_Record ui;
    // The scroll bar's pacing (50 ms) and the one-shot redraw (10 ms).
    VclTimer Timer1;
    VclTimer Timer_Updata_Record_Display;
    RecordTraces Traces;
    RecordNavigation Navigation;

    void Timer_Updata_Record_DisplayTimer();
    void Timer1Timer();
    void sScrollBar1Change(int position);
    void PaintBox1MouseDown(Qt::MouseButton Button, int X, int Y);
    void PaintBox1MouseMove(int X);
    void PaintBox1MouseUp(int Y);
    void PaintBox1MouseEnter();
    void PaintBox1MouseLeave();
    void PaintBox1MouseWheel(int notches, int X);

    // The recording page's zoom in, zoom out and fit all buttons, enabled while they have
    // something to do.
    void attachZoomButtons(QToolButton& zoomIn, QToolButton& zoomOut, QToolButton& fitAll);
    void zoomIn();
    void zoomOut();
    void fitAll();
    // The view as it stands, without the cursor, in a box of `size`: what its exports show.
    void drawPicture(Canvas& canvas, BoxSize size);
    // A record opened: the window and zoom its file keeps.
    void showRecord();
    // A packet of a running recording stored: the window shows its newest samples.
    void followRecording();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int legendBand() const;
    BoxSize boxSize() const;
    // Paint-box x as a share of the plot's width.
    double acrossPlot(int X) const;
    // The scroll bar and the zoom buttons as the window now stands, and a redraw.
    void showWindow();

    Recording& recording_;
    const DisplayControlType& display_;
    const ViewOptions& options_;
    ConsoleWindow& window_;
    QImage& canvas_;
    QToolButton* zoomInButton_ = nullptr;
    QToolButton* zoomOutButton_ = nullptr;
    QToolButton* fitAllButton_ = nullptr;
    std::uint8_t mouse_down_flag = 0;
    std::int32_t mouse_shift = 0; // the pointer's x, where the cursor is drawn
    std::uint8_t DisplayPoint = 0;
    int wheelTurn_ = 0; // eighths of a degree not yet a whole notch
};
