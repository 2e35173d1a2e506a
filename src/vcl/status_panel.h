#pragma once

#include <QLabel>

// A status-bar panel of its designed width, narrower only where the window is. A text too
// long for it ends in "…" rather than being cut, and the whole text is the panel's tooltip.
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
