#include "modalanswers.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace testsupport
{

ModalAnswers::ModalAnswers(std::vector<Step> steps) : steps_(std::move(steps)), timer_(new QTimer)
{
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] { poll(); });
    timer_->start(20);
}

ModalAnswers::~ModalAnswers()
{
    delete timer_;
}

void ModalAnswers::poll()
{
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog || !dialog->isVisible()) {
        current_ = nullptr;
        return;
    }
    if (dialog == current_)
        return;
    current_ = dialog;
    seen_ << QString::fromLatin1(dialog->metaObject()->className());
    if (next_ < steps_.size()) {
        steps_[next_++](dialog);
        // A step that failed half way must not leave the test waiting.
        if (dialog->isVisible()) {
            ADD_FAILURE() << "a dialog step left " << dialog->metaObject()->className() << " open";
            Reject(dialog);
        }
    } else {
        Reject(dialog);
    }
    // A dialog that is shown again later is a new showing.
    current_ = nullptr;
}

void TypeNameAndSave(QWidget* dialog, const QString& folder, const QString& name)
{
    auto* files = qobject_cast<QFileDialog*>(dialog);
    auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_TRUE(files && nameEdit && buttons) << "not Qt's save dialog";
    QAbstractButton* save = buttons->button(QDialogButtonBox::Save);
    ASSERT_TRUE(save);
    // As a user does: go to the folder, type the name, wait for the dialog
    // to have looked at it (it checks names against the folder's listing,
    // which Qt reads in the background), press Save.
    files->setDirectory(folder);
    // Typing matches the name against the folder's files; without the focus
    // in the name field the dialog keeps the matches of earlier keystrokes
    // (the folder itself) and disables Save.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    nameEdit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return nameEdit->hasFocus(); }, 30000));
    nameEdit->clear();
    QTest::keyClicks(nameEdit, name);
    ASSERT_TRUE(QTest::qWaitFor([&] { return save->isEnabled(); }, 30000))
        << "Save stays disabled for " << name.toStdString() << ", dialog picks "
        << files->selectedFiles().join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(nameEdit->text(), name);
    save->click();
}

void PressSave(QWidget* dialog)
{
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_TRUE(buttons) << "not Qt's save dialog";
    QAbstractButton* save = buttons->button(QDialogButtonBox::Save);
    ASSERT_TRUE(save && QTest::qWaitFor([&] { return save->isEnabled(); }, 30000));
    save->click();
}

void Reject(QWidget* dialog)
{
    if (auto* d = qobject_cast<QDialog*>(dialog))
        d->reject();
    else
        dialog->close();
}

} // namespace testsupport
