#pragma once

// Report output: the main window's "Datei speichern" and "Datei drucken".
// Each command composes the report afresh from the ResultSheet into Memo1
// (reporttext.h), then asks for a file or a printer in a dialog and hands the
// lines on: as Windows-1252 bytes with CR LF to WriteReportFile
// (reportfile.h), or page by page to PrintLines (reportprint.h). Failures are
// thrown as velmora errors; the window runs both commands through
// Application::runCommand, which shows them in the error box. A cancelled
// dialog is no failure: the command just ends.

#include "resultsheet.h"
#include "uitexts.h" // kReportFileName

#include <QPointer>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class QPrintDialog;
class QPrinter;
class QWidget;

namespace velmora
{

class SaveDialog;

class ReportCommands
{
public:
    // The dialogs are children of parent (the main window), so they are
    // modal to it and centred on it.
    ReportCommands(const ResultSheet& sheet, QWidget* parent);
    ~ReportCommands();
    ReportCommands(const ReportCommands&) = delete;
    ReportCommands& operator=(const ReportCommands&) = delete;

    // "Datei speichern": compose, ask for a name, write the file.
    void SaveReport();
    // "Datei drucken": compose, ask for printer and copies, print.
    void PrintReport();

    const std::vector<std::string>& memo1() const { return Memo1; }
    // True until the first save or print of the run has composed the report.
    bool reportPending() const { return ReportPending; }
    // The path SaveDialog1 last confirmed, empty before the first save.
    QString savePath() const { return savePath_; }
    // Both null until the first print command found a default printer.
    QPrintDialog* printDialog() const;
    QPrinter* selectedPrinter() const { return printer_.get(); }
    // True while a job is handed to the print service; events are processed
    // then, so other commands may run in the middle of it.
    bool printInProgress() const { return printing_; }

private:
    void ComposeAfresh();

    const ResultSheet& sheet_;
    QWidget* parent_;
    std::vector<std::string> Memo1;
    bool ReportPending = true;
    std::unique_ptr<SaveDialog> SaveDialog1;
    QString savePath_;
    std::unique_ptr<QPrinter> printer_;
    QPointer<QPrintDialog> PrintDialog1;
    bool printing_ = false;
};

} // namespace velmora
