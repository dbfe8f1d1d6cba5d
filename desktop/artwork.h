#pragma once

#include <QPixmap>
#include <QString>

// Reading the pictures the windows show.

// A PNG or BMP file (by its suffix) read by Qt's own readers alone, without
// loading image-format plugins; a null pixmap when it cannot be read.
QPixmap ReadPicture(const QString& fileName);

// The artwork base + suffix at the screen's density: base@2x.png on
// high-density screens (QPixmap does not pick it by itself). Only the file
// that is shown gets decoded; that keeps the start quick.
QPixmap LoadArtwork(const QString& base, const char* suffix, qreal devicePixelRatio);
