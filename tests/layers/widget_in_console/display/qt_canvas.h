#pragma once

#include <QPainter>
