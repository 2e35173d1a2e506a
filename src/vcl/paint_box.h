#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <functional>

class QPainter;

// A plain drawing surface: its OnPaint handler draws whatever the surface should show,
// and mouse presses go to OnMouseDown. The views draw into back buffers off screen; a box
// shows its buffer and is repainted only when the view asks for it.
class PaintBox : public QWidget {
    Q_OBJECT
public:
    explicit PaintBox(QWidget* parent = nullptr);

    std::function<void(QPainter&)> OnPaint;
    std::function<void(Qt::MouseButton, int x, int y)> OnMouseDown;

    // Makes `image` cover this box in device pixels at the box's pixel ratio, so a view
    // drawn into it in the box's own coordinates is sharp at any scale. An image that
    // already covers the box at that ratio is kept as it is; a new one starts filled
    // with `background`.
    void fitBackBuffer(QImage& image, const QColor& background) const;

    // Copies `image` onto the box from its top-left corner; where the image does not
    // reach (the box grew since the last redraw), the box shows `background`.
    void showBackBuffer(QPainter& painter, const QImage& image, const QColor& background) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

// A back buffer of `logicalSize` at `pixelRatio`, filled with `background`.
QImage newBackBuffer(QSize logicalSize, qreal pixelRatio, const QColor& background);
