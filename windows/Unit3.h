#pragma once

#include "resultsheet.h"

#include <QWidget>

// The expansion materials window: reads the main window's chain counts.
class TForm3 : public QWidget {
    Q_OBJECT
public:
    explicit TForm3(const velmora::ResultSheet& mainSheet, QWidget* parent = nullptr);

    // Shows the window modally; returns when the user has closed it.
    void showModal();

private:
    const velmora::ResultSheet& mainSheet_;
};
