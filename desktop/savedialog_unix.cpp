// Qt's own file dialog, not the desktop's: only it honours every setting of
// the report's dialog (no overwrite question, no suffix added, a read-only
// file and a missing folder let through) on every platform Qt runs on.

#include "savedialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

namespace velmora
{

struct SaveDialog::Private {
    QWidget* parent;
    QPointer<QFileDialog> dialog;
};

SaveDialog::SaveDialog(QWidget* parent) : d_(std::make_unique<Private>(Private{parent, {}})) {}

SaveDialog::~SaveDialog()
{
    // The parent may already have deleted it; QPointer knows.
    delete d_->dialog;
}

std::optional<QString> SaveDialog::ask(const QString& path)
{
    // Made at the first save, not with the window: building a file dialog
    // costs about a third of the program's start-up.
    if (!d_->dialog) {
        d_->dialog = new QFileDialog(d_->parent);
        d_->dialog->setOption(QFileDialog::DontUseNativeDialog);
        d_->dialog->setOption(QFileDialog::DontConfirmOverwrite);
        d_->dialog->setAcceptMode(QFileDialog::AcceptSave);
        d_->dialog->setFileMode(QFileDialog::AnyFile);
        d_->dialog->setSizeGripEnabled(true);
    }
    d_->dialog->selectFile(path);
    if (d_->dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = d_->dialog->selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return QFileInfo(chosen.constFirst()).absoluteFilePath();
}

} // namespace velmora
