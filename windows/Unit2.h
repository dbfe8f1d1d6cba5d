#pragma once

#include <QWidget>

// The production chains window: a fixed reference list the user may edit.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    // Shows the window, or brings it to the front when already shown; returns at once.
    void showWindow();
};
