#include "console/console.h"

#include <QtWidgets/QLabel>

#include "vcl/dialogs.h"
