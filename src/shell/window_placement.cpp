/*
 * Places a window against the right edge of another window's frame, top aligned, or centres it
 * over that frame.
 */
#include "shell/window_placement.h"

#include <QScreen>
#include <QWidget>

void showBeside(QWidget& window, const QWidget& beside) {
    const QRect available = beside.screen()->availableGeometry();
    const QRect frame = beside.frameGeometry();
    QPoint place(frame.right() + 1, frame.top());
    // With frame right 999, width 400 and screen right 1279, 1400 passes the edge, so the window
    // is centred.
    if (place.x() + window.width() > available.right())
        place = frame.center() - window.rect().center();
    window.move(place);
    window.show();
    window.raise();
}
