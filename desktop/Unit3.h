#pragma once

#include "resultsheet.h"
#include "sheetbinding.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QEventLoop;
class QLabel;
class QLineEdit;
class QPushButton;
class ResultField;

// The expansion materials window. Its controls are bound by name to its own
// ExpansionSheet: ticks and entries write into the sheet as they change,
// CalculateMaterials reads them with the main window's chain counts and
// writes the results, and the result labels show the sheet's texts.
// The window holds no arithmetic and keeps its state between openings.
class TForm3 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm3(const velmora::ResultSheet& mainSheet, QWidget* parent = nullptr);

    // Shows the window modally; returns when the user has closed it.
    void showModal();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void createChoices(QWidget* client);
    void createCounts(QWidget* client);
    void fitGroupBoxes(QWidget* client);
    void createCommand(QWidget* client);
    void createResults(QWidget* client);
    void createTabOrder();

    void Button1Click();

    const velmora::ResultSheet& mainSheet_;
    velmora::ExpansionSheet sheet_;
    SheetBinding binding_{sheet_, this};

    std::vector<QCheckBox*> choices_; // in focus order
    QPushButton* Button1 = nullptr;

    QEventLoop* modalLoop_ = nullptr;
};
