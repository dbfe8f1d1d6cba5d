#pragma once

#include <QLabel>

// How the windows appear to screen readers. Qt names controls by their text;
// three things need more than that:
// - A result field is a label whose text is a number. Its accessible name is
//   its caption and its number is its text, so a reader says "Bäcker: 1"
//   instead of a bare "1".
// - Captions that stand beside a result field, pictures that only repeat the
//   name of the entry or field beside them, and decorative rules are left
//   out of the tree: each row is read once.
// - The windows are frames named by their titles; the page control does not
//   claim the focus that its row of tabs has.

class ResultField : public QLabel
{
    Q_OBJECT
public:
    // caption: what a reader says before the number.
    ResultField(const QString& caption, QWidget* parent);

    // Shows text, sized to it, and tells screen readers when it changed.
    void showResult(const QString& text);
};

// Leaves widget (and what it holds) out of the accessibility tree.
void MarkDecorative(QWidget* widget);
bool IsDecorative(const QWidget* widget);

// Installs the interfaces above; call once the application exists.
void InstallAccessibleInterfaces();
