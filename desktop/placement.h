#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where the windows open: at their places, moved only as far as a small
// screen needs.

// Where a window of frameSize, meant to open at wanted, opens within the
// screen's available area: moved up and left just as far as it has to,
// never past the area's top-left corner; unmoved wherever it fits.
QPoint FitOnScreen(QPoint wanted, QSize frameSize, const QRect& available);

// Moves window to wanted, or as far up and left as the screen at that
// position needs (frame included as far as the window system has told it).
void PlaceWindow(QWidget* window, QPoint wanted);
