#pragma once

#include <QColor>
#include <QIcon>

// The ribbon's icons are drawn in one neutral ink with coloured accents. This icon shows
// `drawn` with that ink replaced by the button text colour of the palette in use when it
// is painted, so the icons stay legible on light and dark themes alike and follow a live
// theme switch. Accents keep their colours.
QIcon inkFollowingPalette(const QIcon& drawn);

// The neutral ink the icon files are drawn in.
inline const QColor IconInk{0x33, 0x41, 0x55};

// `image` with every pixel of the icon ink given `ink` instead, keeping its coverage.
QImage recolourInk(const QImage& image, const QColor& ink);
