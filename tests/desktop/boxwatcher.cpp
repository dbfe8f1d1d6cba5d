/*
 * Polls for the active modal widget every 10 ms, because a modal box holds up the code that opened
 * it while its event loop still runs timers. The watcher records and closes one message box after
 * another; AnswerNextModal serves a single modal widget and then removes its timer.
 */
#include "boxwatcher.h"

#include <QAbstractButton>
#include <QApplication>

namespace testsupport
{

BoxWatcher::BoxWatcher(std::function<void()> whileOpen) : whileOpen_(std::move(whileOpen))
{
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { poll(); });
    timer_.start();
}

void BoxWatcher::poll()
{
    // Other modal widgets give null here and stay open.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box)
        return;
    ++seen_.count;
    seen_.text = box->text();
    seen_.title = box->windowTitle();
    seen_.icon = box->icon();
    seen_.buttons.clear();
    for (QAbstractButton* button : box->buttons())
        seen_.buttons << box->standardButton(button);
    seen_.modality = box->windowModality();
    if (whileOpen_)
        whileOpen_();
    if (QAbstractButton* ok = box->button(QMessageBox::Ok))
        ok->click();
    else
        box->reject();
}

void AnswerNextModal(std::function<void(QWidget*)> answer)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer = std::move(answer)] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopped before answer runs, as an event loop inside answer would otherwise let the
            // timer fire again.
            timer->stop();
            timer->deleteLater();
            answer(modal);
        }
    });
    timer->start();
}

} // namespace testsupport
