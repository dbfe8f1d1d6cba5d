/*
 * Puts a client into a frameless scroll area filling its window, and brings windows back to the
 * front.
 */
#include "secondarywindow.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

void SetScrollingClient(QWidget* window, QWidget* client)
{
    auto* area = new QScrollArea(window);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    // The area takes ownership of the client.
    area->setWidget(client);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetNoConstraint); // the user may shrink it freely
    layout->addWidget(area);
}

void BringToFront(QWidget* window)
{
    // Only the minimised bit is cleared, so a maximised window stays maximised.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}
