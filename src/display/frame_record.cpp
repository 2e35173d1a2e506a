#include "display/frame_record.h"

#include <QEvent>
#include <QMouseEvent>
#include <QToolButton>

#include "base/number_text.h"
#include "display/display_control.h"
#include "display/qt_canvas.h"
#include "display/view_drawing.h"
#include "record/recording.h"
#include "vcl/color_select.h"
#include "vcl/console_window.h"
#include "vcl/date_time_text.h"

namespace {

constexpr int ScrollPacing = 50;
constexpr int RedrawDelay = 10;
// The legend band is the top 4 % of the paint box.
constexpr double LegendBandShare = 0.04;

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

TFrame_Record::TFrame_Record(Recording& recording, const DisplayControlType& display,
                             ConsoleWindow& window, QImage& canvas, QWidget* parent)
    : QWidget(parent), recording_(recording), display_(display), window_(window), canvas_(canvas) {
    ui.setupUi(this);
    Timer1.SetEnabled(false);
    Timer1.SetInterval(ScrollPacing);
    Timer1.SetOnTimer([this] { Timer1Timer(); });
    Timer_Updata_Record_Display.SetEnabled(false);
    Timer_Updata_Record_Display.SetInterval(RedrawDelay);
    Timer_Updata_Record_Display.SetOnTimer([this] { Timer_Updata_Record_DisplayTimer(); });
    ui.sScrollBar1->setMinimum(0);
    ui.sScrollBar1->setPageStep(1);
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

QStringList TFrame_Record::memoLines(const QPlainTextEdit* memo) const {
    return memo->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int TFrame_Record::legendBand() const {
    return int(Round(ui.PaintBox1->height() * LegendBandShare));
}

void TFrame_Record::Timer_Updata_Record_DisplayTimer() {
    PaintBox* box = ui.PaintBox1;
    const QColor background = colorFromValue(display_.BackgroundColor);
    box->fitBackBuffer(canvas_, background);
    const int W = box->width();
    const int H = box->height();
    {
        QtCanvas canvas(canvas_);
        FillBox(canvas, display_.BackgroundColor, 0, 0, W, H);
        const ViewRect plot{int(Round(0.008 * W)), int(Round(0.04 * H)), int(Round(0.992 * W)),
                            int(Round(0.94 * H))};
        // An empty record, before any recording was taken or opened, has no time to show.
        if (recording_.RecordData->RecordDateTime != 0)
            window_.showStatus(
                StatusScope::RecordPage, 2,
                StatusText::figures(QStringLiteral("Record Time: ") +
                                    dateTimeText(recording_.RecordData->RecordDateTime)));
        DisplayRecordWave(canvas, plot, display_, *recording_.RecordData, Traces, mouse_shift, 0,
                          DisplayPoint);
    }
    box->update();
    Timer_Updata_Record_Display.SetEnabled(false);
}

void TFrame_Record::Timer1Timer() {
    Timer1.SetEnabled(false);
    Timer_Updata_Record_Display.SetEnabled(true);
}

void TFrame_Record::sScrollBar1Change(int position) {
    recording_.RecordData->Point_Start = std::uint32_t(position);
    Timer1.SetEnabled(true);
}

void TFrame_Record::PaintBox1MouseDown(Qt::MouseButton Button, int X, int Y) {
    if (legendClick(Traces, buttonOf(Button), X, Y, ui.PaintBox1->width(), ui.PaintBox1->height()))
        Timer_Updata_Record_Display.SetEnabled(true);
    if (Button == Qt::LeftButton && Y > legendBand()) {
        mouse_down_flag = 1;
        mouse_shift = X;
    }
}

// A drag moves the window and the scroll bar with it; the cursor follows the mouse always.
void TFrame_Record::PaintBox1MouseMove(int X) {
    if (mouse_down_flag == 1) {
        dragTo(*recording_.RecordData, mouse_shift, X);
        ui.sScrollBar1->setValue(int(recording_.RecordData->Point_Start));
        Timer1.SetEnabled(true);
    }
    mouse_shift = X;
    Timer_Updata_Record_Display.SetEnabled(true);
}

void TFrame_Record::PaintBox1MouseUp(int Y) {
    if (Y > legendBand()) {
        mouse_down_flag = 0;
        mouse_shift = 0;
    }
}

void TFrame_Record::PaintBox1MouseEnter() {
    DisplayPoint = 1;
    Timer_Updata_Record_Display.SetEnabled(true);
}

void TFrame_Record::PaintBox1MouseLeave() {
    DisplayPoint = 0;
    Timer_Updata_Record_Display.SetEnabled(true);
}

void TFrame_Record::zoomIn(QToolButton& zoomInButton, QToolButton& zoomOutButton) {
    ::zoomIn(*recording_.RecordData, Zoom);
    zoomInButton.setEnabled(Zoom.zoomInEnabled);
    zoomOutButton.setEnabled(Zoom.zoomOutEnabled);
    Timer_Updata_Record_Display.SetEnabled(true);
}

void TFrame_Record::zoomOut(QToolButton& zoomInButton, QToolButton& zoomOutButton) {
    ::zoomOut(*recording_.RecordData, Zoom);
    zoomInButton.setEnabled(Zoom.zoomInEnabled);
    zoomOutButton.setEnabled(Zoom.zoomOutEnabled);
    Timer_Updata_Record_Display.SetEnabled(true);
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
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
