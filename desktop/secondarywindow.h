#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

// What the two secondary windows (production chains, expansion materials)
// share: where they open, how their outer size maps to Qt's client size, a
// client that scrolls instead of reflowing, and how they come to the front.

// Both open here, or as far up and left as the screen needs.
inline constexpr QPoint kSecondaryWindowPosition{192, 114};

// They were laid out by their outer size with a Windows sizeable frame (4 px
// border, 19 px caption bar); Qt sizes the client area.
constexpr QSize ClientSizeForOuterSize(QSize outer)
{
    return {outer.width() - 2 * 4, outer.height() - 2 * 4 - 19};
}

// Makes client (already at its fixed size) the content of window: a window
// made smaller than the client shows scroll bars, the controls keep their
// places and sizes.
void SetScrollingClient(QWidget* window, QWidget* client);

// Shows window, restored if minimised, in front and active.
void BringToFront(QWidget* window);
