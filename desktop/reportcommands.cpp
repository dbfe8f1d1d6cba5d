#include "reportcommands.h"

#include "printservice.h"
#include "reporterrors.h"
#include "reportfile.h"
#include "reportprint.h"
#include "reporttext.h"
#include "savedialog.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <exception>
#include <optional>
#include <utility>

namespace velmora
{

namespace
{

// Qt's print dialog offers page ranges and odd/even pages on CUPS even
// without the page-range option (the service would pick the pages); only
// the whole document may be printed. The dialog re-enables them whenever it
// is shown, hence an event filter that runs after that.
class WholeDocumentOnly : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            for (const char* name :
                 {"printRange", "pagesRadioButton", "printCurrentPage", "printSelection", "from",
                  "to", "pagesLineEdit", "pageSetCombo"}) {
                if (auto* widget = watched->findChild<QWidget*>(QString::fromLatin1(name)))
                    widget->setEnabled(false);
            }
            if (auto* all = watched->findChild<QAbstractButton*>(QStringLiteral("printAll")))
                all->setChecked(true);
        }
        return QObject::eventFilter(watched, event);
    }
};

// Confirming makes Qt ask the print service for the chosen printer on this
// thread, for a minute and more when the service hangs; asked first within
// a bound, a hung service cancels the dialog and its error is raised.
class BoundedPrintDialog : public QPrintDialog
{
public:
    using QPrintDialog::QPrintDialog;

    std::exception_ptr takeFailure() { return std::exchange(failure_, nullptr); }

    void accept() override
    {
        try {
            EnsurePrintServiceAnswers();
        } catch (const Error&) {
            failure_ = std::current_exception();
            QPrintDialog::reject();
            return;
        }
        QPrintDialog::accept();
    }

private:
    std::exception_ptr failure_;
};

} // namespace

ReportCommands::ReportCommands(const ResultSheet& sheet, QWidget* parent)
    : sheet_(sheet), parent_(parent)
{
}

ReportCommands::~ReportCommands()
{
    // The parent may already have deleted it; QPointer knows.
    delete PrintDialog1;
}

QPrintDialog* ReportCommands::printDialog() const
{
    return PrintDialog1;
}

void ReportCommands::ComposeAfresh()
{
    // Composed at every command, not once per run: a report saved after a
    // new calculation must hold that calculation's results.
    Memo1 = ComposeReport(sheet_);
    ReportPending = false;
}

void ReportCommands::SaveReport()
{
    ComposeAfresh();
    if (!SaveDialog1)
        SaveDialog1 = std::make_unique<SaveDialog>(parent_);
    const std::optional<QString> chosen =
        SaveDialog1->ask(savePath_.isEmpty() ? QString::fromLatin1(kReportFileName) : savePath_);
    if (!chosen)
        return;
    savePath_ = *chosen;
    WriteReportFile(savePath_, EncodeWindows1252Lines(Memo1));
}

void ReportCommands::PrintReport()
{
    ComposeAfresh();
    EnsurePrintServiceAnswers();
    if (!printer_) {
        const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
        // Without this check a QPrinter falls back to writing a PDF file.
        if (defaultPrinter.isNull())
            throw EPrinter("There is no default printer currently selected");
        printer_ = std::make_unique<QPrinter>(defaultPrinter, QPrinter::HighResolution);
        PrintDialog1 = new BoundedPrintDialog(printer_.get(), parent_);
        // The whole document only; no print to file.
        PrintDialog1->setOptions(QAbstractPrintDialog::PrintCollateCopies |
                                 QAbstractPrintDialog::PrintShowPageSize);
        PrintDialog1->installEventFilter(new WholeDocumentOnly(PrintDialog1));
    }
    const int answer = PrintDialog1->exec();
    if (const std::exception_ptr failure =
            static_cast<BoundedPrintDialog*>(PrintDialog1.data())->takeFailure())
        std::rethrow_exception(failure);
    if (answer != QDialog::Accepted)
        return;
    if (printing_)
        throw EPrinter("Printing in progress");
    if (printer_->outputFormat() != QPrinter::NativeFormat)
        throw EPrinter("Printer selected is not valid");

    printing_ = true;
    // The job keeps its own lines: a save while it runs composes Memo1 anew.
    const std::vector<std::string> lines = Memo1;
    try {
        PrintLines(*printer_, lines);
    } catch (...) {
        printing_ = false;
        throw;
    }
    printing_ = false;
}

} // namespace velmora
