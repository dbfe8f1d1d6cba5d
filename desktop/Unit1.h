#pragma once

// The main window and home of the ResultSheet. Page "Rechner" holds the five
// entries, the consumption and the buildings of every chain; page
// "Steuer-Einnahmen" the tax levels and the tax. Every visible field is a
// control named as its sheet field.
//
// Data flow: entries and radio groups write into the sheet as the user
// changes them; a command runs the core on the sheet; afterwards every
// display field shows its sheet text again, also when the core stopped
// half-way with an error (the error then goes to Application's box). The
// window holds no arithmetic.

#include "resultsheet.h"
#include "sheetbinding.h"
#include "tables.h"

#include <QPixmap>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class QButtonGroup;
class QCloseEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class ResultField;
class TForm2;
class TForm3;

namespace velmora
{
class ReportCommands;
}

class TForm1 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    velmora::ResultSheet& sheet() { return sheet_; }
    const velmora::ResultSheet& sheet() const { return sheet_; }

    // The windows behind "Produktionsketten" and "Bedarf an Material zur
    // Expansion" (Form2, Form3). This window builds them when they are first
    // asked for, not at start (the first frame does not show them); once
    // built they live as long as this window. Both only hide when closed;
    // the program ends with this window alone.

    // "Datei speichern" and "Datei drucken": the report buffer Memo1, the
    // save and print dialogs and the selected printer.
    velmora::ReportCommands& reportCommands() { return *reports_; }

    // The controls that commands are wired to.
    QTabWidget* PageControl1 = nullptr;
    QPushButton* Button1 = nullptr; // "Berechnen", main calculation
    QPushButton* Button2 = nullptr; // "Datei speichern"
    QPushButton* Button3 = nullptr; // "Produktionsketten"
    QPushButton* Button4 = nullptr; // "Datei drucken"
    QPushButton* Button5 = nullptr; // "Bedarf an Material zur Expansion"
    QPushButton* Button6 = nullptr; // "Berechnen", tax

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createPages();
    void createEntryPanel(QWidget* panel);
    void createConsumptionPanel(QWidget* panel);
    void createChainGroups(QWidget* foodPanel, QWidget* otherPanel);
    void createCommandButtons(QWidget* panel);
    void createTaxPage(QWidget* page);
    void createTabOrder();

    ResultField* addDisplayField(QWidget* parent, const char* field, QPoint at,
                                 const QString& caption);
    QGroupBox* addRadioGroup(QWidget* parent, const char* name, QRect geometry,
                             const QString& caption, const QStringList& items, int columns);
    QPushButton* addButton(QWidget* parent, const char* name, QRect geometry,
                           const QString& caption);

    // Sheet -> display fields, each sized to its text.
    void showSheet();

    // Form2 and Form3, built on the first call.
    TForm2& chainsWindow();
    TForm3& expansionWindow();

    velmora::ResultSheet sheet_;
    SheetBinding binding_{sheet_, this};
    std::array<QPixmap, velmora::kTierCount> tierPictures_;
    std::vector<QLineEdit*> entries_;
    std::vector<QButtonGroup*> radioGroups_; // in focus order
    std::unique_ptr<velmora::ReportCommands> reports_;
    // Declared after sheet_, which Form3 reads: destroyed before it.
    std::unique_ptr<TForm2> ownForm2_;
    std::unique_ptr<TForm3> ownForm3_;
};
