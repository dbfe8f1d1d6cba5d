#include "placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QPoint FitOnScreen(QPoint wanted, QSize frameSize, const QRect& available)
{
    const int x =
        std::max(available.left(),
                 std::min(wanted.x(), available.left() + available.width() - frameSize.width()));
    const int y =
        std::max(available.top(),
                 std::min(wanted.y(), available.top() + available.height() - frameSize.height()));
    return {x, y};
}

namespace
{

QPoint fitted(const QWidget* window, QPoint wanted)
{
    QScreen* screen = QGuiApplication::screenAt(wanted);
    if (!screen)
        screen = window->screen();
    if (!screen)
        return wanted;
    // Before the window system has framed the window, frameGeometry() is the
    // client area alone.
    return FitOnScreen(wanted, window->frameGeometry().size(), screen->availableGeometry());
}

// Fits the window once more when it is first shown and activated: by then
// the window system has added its frame. A window the user has moved in the
// meantime stays where it is.
class FramePlacement : public QObject
{
public:
    FramePlacement(QWidget* window, QPoint wanted, QPoint placed)
        : QObject(window), window_(window), wanted_(wanted), placed_(placed)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ &&
            (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)) {
            if (window_->pos() == placed_) {
                placed_ = fitted(window_, wanted_);
                window_->move(placed_);
            }
            if (event->type() == QEvent::WindowActivate)
                deleteLater();
        }
        return false;
    }

private:
    QWidget* window_;
    QPoint wanted_;
    QPoint placed_;
};

} // namespace

void PlaceWindow(QWidget* window, QPoint wanted)
{
    const QPoint placed = fitted(window, wanted);
    window->move(placed);
    new FramePlacement(window, wanted, placed);
}
