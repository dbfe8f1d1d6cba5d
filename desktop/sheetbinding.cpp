/*
 * Carries values between controls and sheet fields. Binding loads the sheet's value before
 * connecting, so loading writes nothing back; results are read from the sheet only in refresh().
 * The connected lambdas hold this object until context_ or the control goes, so it must outlive
 * their signals.
 */
#include "sheetbinding.h"

#include "accessibility.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>

SheetBinding::SheetBinding(velmora::FieldSheet& sheet, QObject* context)
    : sheet_(sheet), context_(context)
{
}

void SheetBinding::bindEntry(QLineEdit* entry, std::string field)
{
    entry->setText(QString::fromStdString(sheet_.text(field)));
    QObject::connect(entry, &QLineEdit::textChanged, context_,
                     [this, field = std::move(field)](const QString& text) {
                         sheet_.setText(field, text.toStdString());
                     });
}

void SheetBinding::bindCheck(QAbstractButton* check, std::string choice)
{
    check->setChecked(sheet_.choice(choice) != 0);
    QObject::connect(check, &QAbstractButton::toggled, context_,
                     [this, choice = std::move(choice)](bool checked) {
                         sheet_.setChoice(choice, checked ? 1 : 0);
                     });
}

void SheetBinding::bindChoice(QButtonGroup* group, std::string choice)
{
    // The sheet's choice must be the id of a button in the group, since button() returns null for
    // an unknown id.
    group->button(sheet_.choice(choice))->setChecked(true);
    QObject::connect(group, &QButtonGroup::idToggled, context_,
                     [this, choice = std::move(choice)](int id, bool checked) {
                         // In an exclusive group, going from button 1 to 2 signals both (1, false)
                         // and (2, true); only the second is stored.
                         if (checked)
                             sheet_.setChoice(choice, id);
                     });
}

void SheetBinding::bindResult(ResultField* display, std::string field)
{
    // Only the pointer is kept, so display must still exist at every refresh().
    results_.push_back({display, std::move(field)});
}

void SheetBinding::refresh() const
{
    for (const Result& result : results_)
        result.display->showResult(QString::fromStdString(sheet_.text(result.field)));
}
