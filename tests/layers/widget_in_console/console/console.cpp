#include "console/console.h"

#include <QtWidgets/QLabel>

#include "vcl/paint_box.h"
#include "display/qt_canvas.h"
