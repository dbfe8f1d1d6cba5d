// Qt's file dialog, answered from a timer of the dialog's own event loop.

#include "savedialoganswers.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace testsupport
{

namespace
{

class QtSaveDialog : public SaveDialogControl
{
public:
    QtSaveDialog(QFileDialog* dialog, QStringList& problems)
        : dialog_(dialog), problems_(problems),
          nameEdit_(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))),
          buttons_(dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
    {
        if (!nameEdit_ || !buttons_ || !buttons_->button(QDialogButtonBox::Save))
            problems_ << QStringLiteral("not Qt's save dialog as the tests know it");
    }

    QString title() const override { return dialog_->windowTitle(); }
    QString fileName() const override { return nameEdit_ ? nameEdit_->text() : QString(); }

    void saveAs(const QString& path) override
    {
        if (!nameEdit_)
            return;
        const QFileInfo target(path);
        // As a user does: go to the folder, type the name, wait for the
        // dialog to have looked at it (it checks names against the folder's
        // listing, which Qt reads in the background), press Save.
        dialog_->setDirectory(target.absolutePath());
        // Typing matches the name against the folder's files; without the
        // focus in the name field the dialog keeps the matches of earlier
        // keystrokes (the folder itself) and disables Save.
        dialog_->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog_))
            problems_ << QStringLiteral("the save dialog did not become active");
        nameEdit_->setFocus();
        if (!QTest::qWaitFor([&] { return nameEdit_->hasFocus(); }, 30000))
            problems_ << QStringLiteral("the name field did not take the focus");
        nameEdit_->clear();
        QTest::keyClicks(nameEdit_, target.fileName());
        pressSave();
    }

    void pressSave() override
    {
        QAbstractButton* save = buttons_ ? buttons_->button(QDialogButtonBox::Save) : nullptr;
        if (!save)
            return;
        if (!QTest::qWaitFor([&] { return save->isEnabled(); }, 30000)) {
            problems_ << QStringLiteral("Save stays disabled for ") + nameEdit_->text();
            return;
        }
        save->click();
    }

    void cancel() override { dialog_->reject(); }

private:
    QFileDialog* dialog_;
    QStringList& problems_;
    QLineEdit* nameEdit_;
    QDialogButtonBox* buttons_;
};

} // namespace

struct SaveDialogAnswers::Private {
    std::vector<SaveStep> steps;
    std::size_t next = 0;
    QStringList seen;
    QStringList problems;
    QWidget* current = nullptr;
    QTimer timer;

    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            current = nullptr;
            return;
        }
        if (modal == current)
            return;
        current = modal;
        auto* files = qobject_cast<QFileDialog*>(modal);
        if (!files) {
            const auto* box = qobject_cast<QMessageBox*>(modal);
            seen << modal->windowTitle() + QStringLiteral(": ") + (box ? box->text() : QString());
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        } else {
            seen << kSaveDialogSeen;
            QtSaveDialog control(files, problems);
            if (next < steps.size())
                steps[next++](control);
            else
                control.cancel();
            // A step that failed half way must not leave the test waiting.
            if (files->isVisible()) {
                problems << QStringLiteral("a step left the save dialog open");
                files->reject();
            }
        }
        // A dialog shown again later is a new showing.
        current = nullptr;
    }
};

SaveDialogAnswers::SaveDialogAnswers(std::vector<SaveStep> steps) : d_(std::make_unique<Private>())
{
    d_->steps = std::move(steps);
    QObject::connect(&d_->timer, &QTimer::timeout, &d_->timer, [this] { d_->poll(); });
    d_->timer.start(20);
}

SaveDialogAnswers::~SaveDialogAnswers() = default;

QStringList SaveDialogAnswers::seen() const
{
    return d_->seen;
}

int SaveDialogAnswers::stepsLeft() const
{
    return static_cast<int>(d_->steps.size() - d_->next);
}

QStringList SaveDialogAnswers::problems() const
{
    return d_->problems;
}

} // namespace testsupport
