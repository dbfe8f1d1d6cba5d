/*
 * Wraps a fixed-size client in a frameless scroll area that fills the window.
 */
#include "fixedclient.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

void SetScrollingClient(QWidget* window, QWidget* client)
{
    auto* area = new QScrollArea(window);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    // The area takes ownership of client; widgetResizable stays off, so client keeps its size.
    area->setWidget(client);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetNoConstraint); // the user may shrink it freely
    layout->addWidget(area);
}
