#pragma once

#include <QWidget>

class PaintBox : public QWidget {};
