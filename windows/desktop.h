#pragma once

#include <QFont>
#include <QPalette>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>

class QCoreApplication;
class QWidget;

// What the program takes from the desktop and what it does not.
//
// Taken: the language of Qt's own dialogs (file and print dialogs, box
// buttons) follows the system locale; the program's own texts are German
// whatever the locale.
// Not taken: colours. The windows keep one light palette on every desktop,
// because the artwork's grey grounds, the raised panels and the group frames
// were drawn for it; a dark desktop scheme would leave the markers and frames
// without contrast.

// Loads Qt's translation for the system locale's UI languages from Qt's
// translations folder and installs it in app. Returns false when none fits
// (English needs none).
bool InstallQtTranslation(QCoreApplication& app);

// Fusion's light palette, fixed: the platform theme cannot darken it.
QPalette LightPalette();

// Where a window of frameSize, meant to open at wanted, opens within the
// screen's available area: moved up and left just as far as it has to,
// never past the area's top-left corner; unmoved wherever it fits.
QPoint FitOnScreen(QPoint wanted, QSize frameSize, const QRect& available);

// family at pointSize; where the family is not installed, its first installed
// substitute (QFont::insertSubstitution) by name, as Qt would pick it.
QFont LayoutFont(const QString& family, int pointSize);

// A PNG or BMP file (by its suffix) read by Qt's own readers alone, without
// loading image-format plugins; a null pixmap when it cannot be read.
QPixmap ReadPicture(const QString& fileName);

// The artwork base + suffix at the screen's density: base@2x.png on
// high-density screens (QPixmap does not pick it by itself). Only the file
// that is shown gets decoded; that keeps the start quick.
QPixmap LoadArtwork(const QString& base, const char* suffix, qreal devicePixelRatio);

// Moves window to wanted, or as far up and left as the screen at that
// position needs (frame included as far as the window system has told it).
void PlaceWindow(QWidget* window, QPoint wanted);
