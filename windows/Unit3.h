#pragma once

#include "resultsheet.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QEventLoop;
class QLabel;
class QLineEdit;
class QPushButton;
class ResultField;

// The expansion materials window. Its controls are bound by name to its own
// ExpansionSheet: before a run the ticks and entries are copied into the
// sheet, CalculateMaterials reads them with the main window's chain counts
// and writes the results, and the result labels show the sheet's texts.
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

    void readInputs();
    void showResults();

    void Button1Click();

    const velmora::ResultSheet& mainSheet_;
    velmora::ExpansionSheet sheet_;

    // Each control's objectName is its field's name in sheet_.
    std::vector<QCheckBox*> choices_;
    std::vector<QLineEdit*> entries_;
    std::vector<ResultField*> results_;
    QPushButton* Button1 = nullptr;

    QEventLoop* modalLoop_ = nullptr;
};
