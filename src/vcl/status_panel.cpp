/*
 * Sizes and paints a label for a status bar. Its size hint asks for the larger of its designed
 * width and the width its text needs, while its minimum width is zero, so a layout may squeeze it.
 * Because it can be narrower than its text, paintEvent draws the text itself, cut to fit with an
 * ellipsis at the right.
 */
#include "vcl/status_panel.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

StatusPanel::StatusPanel(int designWidth, QWidget* parent)
    : QLabel(parent), designWidth_(designWidth) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSize StatusPanel::sizeHint() const {
    // The full width minus the contents width is the frame on both sides, and margin() is added
    // once for each side.
    const int margins = width() - contentsRect().width() + 2 * margin();
    const int textWidth = fontMetrics().horizontalAdvance(text()) + margins;
    return {std::max(designWidth_, textWidth), QLabel::sizeHint().height()};
}

QSize StatusPanel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

void StatusPanel::showText(const QString& text) {
    setText(text);
    setToolTip(text);
    // This makes the layout ask again for the size hint, which depends on the new text.
    updateGeometry();
}

void StatusPanel::paintEvent(QPaintEvent* event) {
    // QFrame draws only the frame here; QLabel's own text drawing is skipped so that the text is
    // not drawn twice.
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}
