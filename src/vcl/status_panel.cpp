#include "vcl/status_panel.h"

#include <QPainter>
#include <QStyle>

StatusPanel::StatusPanel(int designWidth, QWidget* parent)
    : QLabel(parent), designWidth_(designWidth) {
    setMaximumWidth(designWidth);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
}

QSize StatusPanel::sizeHint() const {
    return {designWidth_, QLabel::sizeHint().height()};
}

QSize StatusPanel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

void StatusPanel::showText(const QString& text) {
    setText(text);
    setToolTip(text);
}

void StatusPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}
