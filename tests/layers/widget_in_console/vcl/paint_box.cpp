#include "vcl/paint_box.h"
