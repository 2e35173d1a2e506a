/*
 * Shows a window of the recording in a paint box and lets the mouse, the scroll bar and the zoom
 * buttons move and resize that window, all through the Navigation member. Each input first changes
 * Navigation, then showWindow copies its state into the scroll bar and the buttons and enables the
 * redraw timer. The redraw runs on that timer: it draws into the shared back buffer canvas_, and
 * the box only copies that buffer when it paints. Scroll bar changes pass through the Timer1 delay
 * before they reach the redraw timer. The mouse handlers share mouse_down_flag, mouse_shift and
 * DisplayPoint, and the redraw reads the last two for the cursor.
 */
#include "display/frame_record.h"

#include <QEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

#include "base/number_text.h"
#include "display/display_control.h"
#include "display/qt_canvas.h"
#include "display/view_drawing.h"
#include "record/recording.h"
#include "vcl/color_select.h"
#include "vcl/console_window.h"
#include "vcl/date_time_text.h"

namespace {

// Milliseconds, used as the intervals of the two VclTimers: the scroll bar's delay before a
// redraw, and the redraw's own delay.
constexpr int ScrollPacing = 50;
constexpr int RedrawDelay = 10;
// The legend band is the top 4 % of the paint box.
constexpr double LegendBandShare = 0.04;
// A wheel's notch, in eighths of a degree.
constexpr int WheelNotch = 120;
// The scroll bar's arrows move a tenth of the window.
constexpr int ArrowSteps = 10;

// Maps Qt's button to the legend's button kind; any button other than left or right, the middle
// one included, counts as Middle.
RecordMouseButton buttonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return RecordMouseButton::Left;
    case Qt::RightButton:
        return RecordMouseButton::Right;
    default:
        return RecordMouseButton::Middle;
    }
}

} // namespace

// Both timers start disabled, and each handler disables its own timer when it runs. The scroll
// bar's maximum, page and step are set later by showWindow. Mouse tracking sends moves to
// eventFilter without a button held, so the cursor follows the pointer.
TFrame_Record::TFrame_Record(Recording& recording, const DisplayControlType& display,
                             const ViewOptions& options, ConsoleWindow& window, QImage& canvas,
                             QWidget* parent)
    : QWidget(parent), recording_(recording), display_(display), options_(options), window_(window),
      canvas_(canvas) {
    ui.setupUi(this);
    Timer1.SetEnabled(false);
    Timer1.SetInterval(ScrollPacing);
    Timer1.SetOnTimer([this] { Timer1Timer(); });
    Timer_Updata_Record_Display.SetEnabled(false);
    Timer_Updata_Record_Display.SetInterval(RedrawDelay);
    Timer_Updata_Record_Display.SetOnTimer([this] { Timer_Updata_Record_DisplayTimer(); });
    ui.sScrollBar1->setMinimum(0);
    connect(ui.sScrollBar1, &QScrollBar::valueChanged, this, &TFrame_Record::sScrollBar1Change);
    PaintBox* box = ui.PaintBox1;
    box->setMouseTracking(true);
    box->installEventFilter(this);
    box->OnPaint = [this, box](QPainter& painter) {
        box->showBackBuffer(painter, canvas_, colorFromValue(display_.BackgroundColor));
    };
    box->OnMouseDown = [this](Qt::MouseButton button, int x, int y) {
        PaintBox1MouseDown(button, x, y);
    };
}

// Gives one entry per non-empty line of the memo's text; blank lines are dropped, including the
// empty piece after a trailing newline.
QStringList TFrame_Record::memoLines(const QPlainTextEdit* memo) const {
    return memo->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Height in pixels of the legend band at the top of the box; for example, a 500 px box gives
// Round(20.0) = 20. Presses and releases at or above this y do not start or end a drag.
int TFrame_Record::legendBand() const {
    return int(Round(ui.PaintBox1->height() * LegendBandShare));
}

// Draws with a cursor position of 0 and a cursor flag of 0, where the redraw timer passes
// mouse_shift and DisplayPoint.
void TFrame_Record::drawPicture(Canvas& canvas, BoxSize size) {
    drawRecordBox(canvas, size, display_, *recording_.RecordData, Traces,
                  RecordSpan{Navigation.span()}, 0, 0, options_);
}

BoxSize TFrame_Record::boxSize() const {
    return {ui.PaintBox1->width(), ui.PaintBox1->height()};
}

// Gives 0 at the plot's left edge and 1 at its right; for example, left 40, width 400 and X 240
// give 0.5. An x outside the plot gives a value below 0 or above 1, and a plot without width gives
// 0.
double TFrame_Record::acrossPlot(int X) const {
    const ViewRect plot = recordPlot(boxSize());
    return plot.width() > 0 ? double(X - plot.left) / plot.width() : 0.0;
}

void TFrame_Record::showWindow() {
    const RecordDataType& record = *recording_.RecordData;
    {
        // Signals are blocked so that setting the value here does not call sScrollBar1Change and
        // feed the position back into Navigation.
        const QSignalBlocker quiet(ui.sScrollBar1);
        // The span is capped at INT32_MAX because QScrollBar takes int. The page step is the whole
        // span and an arrow step a tenth of it, at least 1; for example, a span of 25 gives a step
        // of 2.
        const auto span = int(std::min<std::uint32_t>(Navigation.span(), INT32_MAX));
        ui.sScrollBar1->setMaximum(int(Navigation.lastStart(record)));
        ui.sScrollBar1->setPageStep(span);
        ui.sScrollBar1->setSingleStep(std::max(1, span / ArrowSteps));
        ui.sScrollBar1->setValue(int(record.Point_Start));
    }
    // The buttons exist only after attachZoomButtons, which sets all three together, so checking
    // one is enough.
    if (zoomInButton_) {
        zoomInButton_->setEnabled(Navigation.canZoomIn());
        zoomOutButton_->setEnabled(Navigation.canZoomOut());
        fitAllButton_->setEnabled(Navigation.canFitAll(record));
    }
    Timer_Updata_Record_Display.SetEnabled(true);
}

void TFrame_Record::Timer_Updata_Record_DisplayTimer() {
    PaintBox* box = ui.PaintBox1;
    // The back buffer is fitted to the box's current size before drawing, so a resized box is
    // drawn at its new size.
    box->fitBackBuffer(canvas_, colorFromValue(display_.BackgroundColor));
    // An empty record, before any recording was taken or opened, has no time to show.
    if (recording_.RecordData->RecordDateTime != 0)
        window_.showStatus(
            StatusScope::RecordPage, 2,
            StatusText::figures(QStringLiteral("Record Time: ") +
                                dateTimeText(recording_.RecordData->RecordDateTime)));
    {
        QtCanvas canvas(canvas_);
        drawRecordBox(canvas, boxSize(), display_, *recording_.RecordData, Traces,
                      RecordSpan{Navigation.span()}, mouse_shift, DisplayPoint, options_);
    }
    box->update();
    Timer_Updata_Record_Display.SetEnabled(false);
}

// Handles the scroll bar's delay: when it fires, it disables itself and hands on to the redraw
// timer.
void TFrame_Record::Timer1Timer() {
    Timer1.SetEnabled(false);
    Timer_Updata_Record_Display.SetEnabled(true);
}

void TFrame_Record::sScrollBar1Change(int position) {
    // A negative position is clamped to 0 before it is converted to unsigned, so it cannot wrap to
    // a huge start.
    Navigation.scrollTo(*recording_.RecordData, std::uint32_t(std::max(position, 0)));
    if (fitAllButton_)
        fitAllButton_->setEnabled(Navigation.canFitAll(*recording_.RecordData));
    Timer1.SetEnabled(true);
}

void TFrame_Record::PaintBox1MouseDown(Qt::MouseButton Button, int X, int Y) {
    // A click on the legend switches a trace and asks for a redraw. A left press below the band
    // also starts a drag: grab anchors the sample under x, so that dragTo can keep it there.
    if (legendClick(Traces, buttonOf(Button), X, Y, ui.PaintBox1->width(), ui.PaintBox1->height()))
        Timer_Updata_Record_Display.SetEnabled(true);
    if (Button == Qt::LeftButton && Y > legendBand()) {
        mouse_down_flag = 1;
        Navigation.grab(*recording_.RecordData, acrossPlot(X));
    }
}

// A drag moves the window and the scroll bar with it; the cursor follows the mouse always.
void TFrame_Record::PaintBox1MouseMove(int X) {
    if (mouse_down_flag == 1) {
        Navigation.dragTo(*recording_.RecordData, acrossPlot(X));
        showWindow();
    }
    mouse_shift = X;
    Timer_Updata_Record_Display.SetEnabled(true);
}

void TFrame_Record::PaintBox1MouseUp(int Y) {
    if (Y > legendBand())
        mouse_down_flag = 0;
}

// DisplayPoint tells the redraw whether to draw the cursor: it is set while the pointer is over
// the box and cleared when the pointer leaves.
void TFrame_Record::PaintBox1MouseEnter() {
    DisplayPoint = 1;
    Timer_Updata_Record_Display.SetEnabled(true);
}

void TFrame_Record::PaintBox1MouseLeave() {
    DisplayPoint = 0;
    Timer_Updata_Record_Display.SetEnabled(true);
}

void TFrame_Record::PaintBox1MouseWheel(int notches, int X) {
    // The zoom centre is clamped to the plot, so a wheel turned over the margins zooms around the
    // nearest edge.
    Navigation.zoomAround(*recording_.RecordData, notches, std::clamp(acrossPlot(X), 0.0, 1.0));
    showWindow();
}

void TFrame_Record::attachZoomButtons(QToolButton& zoomIn, QToolButton& zoomOut,
                                      QToolButton& fitAll) {
    zoomInButton_ = &zoomIn;
    zoomOutButton_ = &zoomOut;
    fitAllButton_ = &fitAll;
    // The record's own window is applied first, so the buttons' enabled state matches it as soon
    // as they are attached.
    Navigation.show(*recording_.RecordData);
    showWindow();
}

void TFrame_Record::zoomIn() {
    Navigation.zoomIn(*recording_.RecordData);
    showWindow();
}

void TFrame_Record::zoomOut() {
    Navigation.zoomOut(*recording_.RecordData);
    showWindow();
}

void TFrame_Record::fitAll() {
    Navigation.fitAll(*recording_.RecordData);
    showWindow();
}

void TFrame_Record::showRecord() {
    Navigation.show(*recording_.RecordData);
    showWindow();
}

void TFrame_Record::followRecording() {
    Navigation.follow(*recording_.RecordData);
    showWindow();
}

bool TFrame_Record::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui.PaintBox1) {
        switch (event->type()) {
        case QEvent::MouseMove:
            PaintBox1MouseMove(int(static_cast<QMouseEvent*>(event)->position().x()));
            break;
        case QEvent::MouseButtonRelease:
            PaintBox1MouseUp(int(static_cast<QMouseEvent*>(event)->position().y()));
            break;
        case QEvent::Enter:
            PaintBox1MouseEnter();
            break;
        case QEvent::Leave:
            PaintBox1MouseLeave();
            break;
        case QEvent::Wheel: {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            // Wheel angles are summed and turned into whole notches, with the remainder kept. For
            // example, three events of 40 give 120, which is one notch with 0 left over. An
            // accumulated -130 gives -1 notch and keeps -10, because integer division truncates
            // toward zero.
            wheelTurn_ += wheel->angleDelta().y();
            const int notches = wheelTurn_ / WheelNotch;
            wheelTurn_ -= notches * WheelNotch;
            if (notches != 0)
                PaintBox1MouseWheel(notches, int(wheel->position().x()));
            // The wheel event is consumed here, while moves, releases, enter and leave still reach
            // QWidget::eventFilter.
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
