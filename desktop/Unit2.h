#pragma once

#include <QWidget>

class QPlainTextEdit;

// The production chains window: a fixed reference list the user may edit.
// The list lives only in Memo1; closing hides the window, so the user's edits
// last until the program ends and are never saved.
class TForm2 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    // Shows the window, or brings it to the front when already shown; returns at once.
    void showWindow();

private:
    void createMemo(QWidget* client);

    QPlainTextEdit* Memo1 = nullptr;
};
