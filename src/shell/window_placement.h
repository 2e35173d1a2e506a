#pragma once

class QWidget;

// Shows `window` to the right of `beside` where the screen has room, else over it, and
// brings it to the front.
void showBeside(QWidget& window, const QWidget& beside);
