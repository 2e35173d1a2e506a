#pragma once

#include <QLabel>

// A status-bar panel that asks for its designed width, or its text's where that is wider;
// the panels share what the window has beyond that.
// A text too long for a window too narrow ends in "…" rather than being cut, and the whole
// text is the panel's tooltip.
class StatusPanel : public QLabel {
    Q_OBJECT
public:
    StatusPanel(int designWidth, QWidget* parent);

    void showText(const QString& text);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int designWidth_;
};
