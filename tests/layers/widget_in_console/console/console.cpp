#include "console/console.h"

#include <QtWidgets/QLabel>

#include "vcl/dialogs.h"
#include "display/qt_canvas.h"
