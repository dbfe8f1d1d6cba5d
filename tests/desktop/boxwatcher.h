#pragma once

// Watching and answering the modal windows a command opens, for the window
// tests: a command's error box runs its own event loop, so a test can only
// look at it from a timer.

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QTimer>

#include <functional>

namespace testsupport
{

// What the message boxes showed, the last one's details recorded while it
// was open.
struct BoxSeen {
    int count = 0;
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QMessageBox::StandardButton> buttons;
    Qt::WindowModality modality = Qt::NonModal;
};

// While it lives, answers every message box that opens: records it, calls
// whileOpen (to look at the windows behind the box) and presses OK, or
// rejects a box without OK.
class BoxWatcher
{
public:
    explicit BoxWatcher(std::function<void()> whileOpen = {});
    BoxWatcher(const BoxWatcher&) = delete;
    BoxWatcher& operator=(const BoxWatcher&) = delete;

    const BoxSeen& seen() const { return seen_; }

private:
    void poll();

    std::function<void()> whileOpen_;
    QTimer timer_;
    BoxSeen seen_;
};

// Runs trigger and returns what the boxes it opened showed.
template <typename Trigger> BoxSeen AnswerBoxes(Trigger&& trigger)
{
    const BoxWatcher watcher;
    std::forward<Trigger>(trigger)();
    return watcher.seen();
}

// Calls answer with the first modal widget that opens, from the event loop.
void AnswerNextModal(std::function<void(QWidget*)> answer);

} // namespace testsupport
