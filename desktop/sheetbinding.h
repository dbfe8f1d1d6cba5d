#pragma once

#include "resultsheet.h"

#include <QObject>

#include <string>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QLineEdit;
class ResultField;

// Ties a window's controls to the named fields of its sheet, the one way
// every window does it: an entry writes its text into its field as it
// changes, a check box or radio group its choice; result fields show their
// field's text on refresh(). Each control starts from the sheet's value.
class SheetBinding
{
public:
    SheetBinding(velmora::FieldSheet& sheet, QObject* context);
    SheetBinding(const SheetBinding&) = delete;
    SheetBinding& operator=(const SheetBinding&) = delete;

    void bindEntry(QLineEdit* entry, std::string field);
    void bindCheck(QAbstractButton* check, std::string choice); // 0 or 1
    void bindChoice(QButtonGroup* group, std::string choice);   // the checked button's id
    void bindResult(ResultField* display, std::string field);

    // Sheet -> result fields.
    void refresh() const;

private:
    struct Result {
        ResultField* display;
        std::string field;
    };

    velmora::FieldSheet& sheet_;
    QObject* context_;
    std::vector<Result> results_;
};
