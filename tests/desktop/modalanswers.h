#pragma once

// Answering the modal dialogs of the report commands in the GoogleTest
// programs: each step fills and accepts or rejects the dialog it gets.

#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QTimer;

namespace testsupport
{

// Answers the modal dialogs that open from now on, one step each, in order:
// a step fills and accepts or rejects the dialog it gets. A dialog without a
// step left is rejected, so a test never hangs on an unexpected window.
class ModalAnswers
{
public:
    using Step = std::function<void(QWidget* dialog)>;
    explicit ModalAnswers(std::vector<Step> steps);
    ~ModalAnswers();
    ModalAnswers(const ModalAnswers&) = delete;
    ModalAnswers& operator=(const ModalAnswers&) = delete;

    // Class names of the dialogs seen, in order.
    const QStringList& seen() const { return seen_; }
    int stepsLeft() const { return static_cast<int>(steps_.size() - next_); }

private:
    void poll();

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    QStringList seen_;
    QWidget* current_ = nullptr;
    QTimer* timer_;
};

// Opens folder in a save dialog, types name and presses Save.
void TypeNameAndSave(QWidget* dialog, const QString& folder, const QString& name);
// Presses Save in a save dialog as it is.
void PressSave(QWidget* dialog);
void Reject(QWidget* dialog);

} // namespace testsupport
