/*
 * Drives the report's print command through the real print dialog and a real queue, then reads the
 * PDF the queue wrote to judge the result. Scripted answers are set up before each command, since
 * a modal dialog blocks until something closes it. The fixture first notes the PDFs already in the
 * queue's folder, so that a later wait can tell the new one from them. The first test expects no
 * default printer, while the queue tests are skipped where no queue is found. Derived fixtures
 * reuse that setup to vary the desktop colours and to freeze the scheduler during a command.
 */
#include "calculation.h"
#include "modalanswers.h"
#include "printservice.h"
#include "reportcommands.h"
#include "reportprint.h"
#include "reportsupport.h"
#include "reporttext.h"
#include "sheetfixtures.h"
#include "systemerror.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPageLayout>
#include <QPalette>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <sys/types.h>

using namespace velmora;
using namespace testsupport;

namespace
{

// Row positions and the printable area are in points; dividing by this gives millimetres, so an A4
// height of 842 pt comes out as about 297.
constexpr double kMm = kPointsPerMm;

// Without a print scheduler Qt finds no printer at all.
TEST(NoPrinter, ShowsTheMessageAndNoDialog)
{
    ASSERT_TRUE(QPrinterInfo::defaultPrinter().isNull()) << "the test reaches a scheduler";
    ResultSheet sheet;
    ReportCommands commands(sheet, nullptr);
    ModalAnswers answers({});
    // The second round shows that the failed attempt left no job marked as running, which would
    // give "Printing in progress" instead.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            commands.PrintReport();
            FAIL() << "no error";
        } catch (const EPrinter& e) {
            EXPECT_STREQ(e.what(), "There is no default printer currently selected");
        }
    }
    EXPECT_TRUE(answers.seen().isEmpty());
    // The report is composed although the command fails: nothing is pending and all 51 lines are
    // there.
    EXPECT_FALSE(commands.reportPending());
    EXPECT_EQ(commands.memo1().size(), 51u);
    EXPECT_EQ(commands.selectedPrinter(), nullptr);
}

// Counts the lines lpstat prints, one per job. With "-W all" finished jobs count too, so a job
// that is already through still shows up when the counts before and after a command are compared.
// The scheduler must be running, as lpstat gets its answer from there.
int JobCount(const QString& queue)
{
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"),
                 {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), queue});
    lpstat.waitForFinished();
    return static_cast<int>(lpstat.readAllStandardOutput().count('\n'));
}

// Serves as a dialog answer by itself or as the last step of a longer one, because the click
// closes the dialog. It returns void, which the ASSERT macros require.
void ClickPrint(QWidget* dialog)
{
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_TRUE(buttons);
    QAbstractButton* print = buttons->button(QDialogButtonBox::Ok);
    ASSERT_TRUE(print);
    print->click();
}

// Prints through the real queue of scripts/print-service.sh as a user's
// printer: the system default, Qt's print dialog, the print service.
class PrintQueue : public testing::Test
{
protected:
    void SetUp() override
    {
        const auto found = TestPrintQueue();
        if (!found)
            GTEST_SKIP() << "no print queue: run through scripts/run-tests.sh";
        queue = *found;
        // The queue as this user's default, also where another is the
        // system's default.
        qputenv("PRINTER", queue.name.toLocal8Bit());
        // Needs the variable set just above; the command under test takes its printer from this
        // same default.
        ASSERT_EQ(QPrinterInfo::defaultPrinter().printerName(), queue.name);
        CalculateThousandPerTier(sheet);
        // Taken before anything is printed: PrintedPdf() looks for a file that is not in this set.
        before = PdfFiles(queue.outputFolder);
    }

    // Waits for the PDF and returns an empty path if none came. An ASSERT cannot be used in a
    // function that returns a value, so callers must check the path before they read the file.
    QString PrintedPdf()
    {
        const QString pdf = WaitForNewPdf(queue.outputFolder, before);
        EXPECT_FALSE(pdf.isEmpty()) << "no PDF from the queue";
        return pdf;
    }

    // Qualified because the fixture has the same name as the support type.
    testsupport::PrintQueue queue;
    ResultSheet sheet;
    // Must stay below the sheet: members are initialised in the order they are declared, and this
    // one is built from it.
    ReportCommands commands{sheet, nullptr};
    QSet<QString> before;
};

TEST_F(PrintQueue, PrintsTheReportAtItsPlaces)
{
    QStringList printers;
    std::map<QString, bool> enabled;
    // The widgets are read while the dialog is open, and the results are kept in locals to be
    // compared after the command returns.
    ModalAnswers answers({[&](QWidget* dialog) {
        auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        // Without the combo box the list stays empty, and the comparison with the queue's name
        // below reports it.
        for (int i = 0; combo && i < combo->count(); ++i)
            printers << combo->itemText(i);
        for (const char* name : {"printRange", "pagesRadioButton", "pageSetCombo", "printAll"})
            enabled[QString::fromLatin1(name)] =
                dialog->findChild<QWidget*>(QString::fromLatin1(name))->isEnabled();
        ClickPrint(dialog);
    }});
    commands.PrintReport();
    EXPECT_EQ(answers.seen(), QStringList{QStringLiteral("QPrintDialog")});

    // One queue, no print to file, the whole document only.
    EXPECT_EQ(printers, QStringList{queue.name});
    EXPECT_FALSE(enabled[QStringLiteral("printRange")]);
    EXPECT_FALSE(enabled[QStringLiteral("pagesRadioButton")]);
    EXPECT_FALSE(enabled[QStringLiteral("pageSetCombo")]);
    EXPECT_TRUE(enabled[QStringLiteral("printAll")]);

    const QString path = PrintedPdf();
    ASSERT_FALSE(path.isEmpty());
    QPrinter* printer = commands.selectedPrinter();
    ASSERT_TRUE(printer);
    const int heightMm = printer->heightMM();
    // In points, the unit of the PDF measurements, so that the two can be compared directly.
    const QRectF printable = printer->pageLayout().paintRect(QPageLayout::Point);
    const PdfText pdf = ReadPdfText(path);
    // The expected split of the 51 lines into pages follows from the paper height the printer
    // reports, and the PDF must have as many pages.
    const std::vector<int> pages = PageLineCounts(51, heightMm);
    ASSERT_EQ(pdf.pages, static_cast<int>(pages.size()));
    EXPECT_NEAR(pdf.pageHeight, 842, 1) << "not A4";
    EXPECT_TRUE(
        PdfFontNames(path).join(QLatin1Char(' ')).contains(QLatin1String("LiberationMono")));
    const auto font = ReadFontBox(path);
    ASSERT_TRUE(font);
    const std::vector<PrintedRow> rows = MeasureRows(pdf, *font);
    ExpectReportLayout(rows, commands.memo1(), pages, printable);

    // For the record: what the page shows against what is asked (the first
    // report line in slot 0, the last in slot 50 of the same page).
    ASSERT_EQ(pages, std::vector<int>{51});
    std::cout << "queue " << queue.name.toStdString() << ": " << printer->resolution()
              << " dpi, H = " << heightMm << " mm, printable area at (" << printable.left() / kMm
              << ", " << printable.top() / kMm << ") mm\n"
              << "first line top " << (rows[0].top - printable.top()) / kMm
              << " mm below (asked 20), left " << (rows[0].left - printable.left()) / kMm
              << " mm right (asked 10), step " << (rows.back().top - rows[0].top) / 50 / kMm
              << " mm (asked 4.5), font " << rows[0].size << " pt (asked 9), pitch "
              << rows[0].pitch / kMm << " mm\n";
}

TEST_F(PrintQueue, CopiesFromTheDialog)
{
    ModalAnswers answers({[](QWidget* dialog) {
        auto* copies = dialog->findChild<QSpinBox*>(QStringLiteral("copies"));
        ASSERT_TRUE(copies);
        // Set before the click, which ends the dialog and hands its values to the printer.
        copies->setValue(2);
        ClickPrint(dialog);
    }});
    commands.PrintReport();
    const QString path = PrintedPdf();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(commands.selectedPrinter()->copyCount(), 2);

    const PdfText pdf = ReadPdfText(path);
    ASSERT_EQ(pdf.pages, 2);
    const auto font = ReadFontBox(path);
    ASSERT_TRUE(font);
    // Two copies come out as one PDF of two pages, so the expected text is the report twice over:
    // 102 lines, split 51 and 51.
    ExpectReportLayout(
        MeasureRows(pdf, *font),
        [&] {
            auto twice = commands.memo1();
            twice.insert(twice.end(), commands.memo1().begin(), commands.memo1().end());
            return twice;
        }(),
        {51, 51}, commands.selectedPrinter()->pageLayout().paintRect(QPageLayout::Point));
}

TEST_F(PrintQueue, CancelledDialogComposesAndPrintsNothing)
{
    // Counted before the command, so that jobs of earlier tests do not matter.
    const int jobs = JobCount(queue.name);
    ModalAnswers answers({Reject});
    commands.PrintReport();
    // No step left means that the dialog did open and was rejected; otherwise the unchanged job
    // count would prove little.
    EXPECT_EQ(answers.stepsLeft(), 0);
    EXPECT_FALSE(commands.reportPending());
    EXPECT_EQ(commands.memo1()[2], "Pioniere:     1000");
    EXPECT_EQ(JobCount(queue.name), jobs);
}

// The job processes pending events; a print confirmed then must not start a
// second job, and the first one must come out whole.
TEST_F(PrintQueue, PrintConfirmedDuringAJobFails)
{
    std::string nestedError;
    bool nestedRan = false;
    QTimer whilePrinting;
    // With interval 0 the timer fires whenever events are processed, so it gets its turn inside
    // the running job.
    whilePrinting.setInterval(0);
    QObject::connect(&whilePrinting, &QTimer::timeout, &whilePrinting, [&] {
        // The timer already runs while the first dialog closes, so ticks before the job are passed
        // over.
        if (!commands.printInProgress() || nestedRan)
            return;
        // Set before the nested command: its dialog runs an event loop in which this timer fires
        // again, and the command would otherwise nest without end.
        nestedRan = true;
        sheet.setText(kTiers[0].copyField, "7"); // a later calculation
        // Caught here because an exception must not travel through Qt's event loop.
        try {
            commands.PrintReport();
        } catch (const EPrinter& e) {
            nestedError = e.what();
        }
    });
    // The first answer confirms the outer command, the second the nested one. Both dialogs open,
    // so the refusal comes after the nested dialog is confirmed.
    ModalAnswers answers({[&](QWidget* dialog) {
                              whilePrinting.start();
                              ClickPrint(dialog);
                          },
                          ClickPrint});
    commands.PrintReport();
    whilePrinting.stop();

    ASSERT_TRUE(nestedRan) << "no events were processed during the job";
    EXPECT_EQ(nestedError, "Printing in progress");
    EXPECT_EQ(answers.seen().size(), 2);

    const QString path = PrintedPdf();
    ASSERT_FALSE(path.isEmpty());
    // The job printed the lines it began with, not those of the later
    // calculation that the second command composed.
    const auto font = ReadFontBox(path);
    ASSERT_TRUE(font);
    const std::vector<PrintedRow> rows = MeasureRows(ReadPdfText(path), *font);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[1].text, "Pioniere: 1000");
    EXPECT_EQ(commands.memo1()[2], "Pioniere:     7");
    EXPECT_EQ(PdfFiles(queue.outputFolder).size(), before.size() + 1);
}

// Paper is white whatever the desktop's colours: the report prints in black
// also where the window text is light (a dark scheme) or coloured.
struct SchemeCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    QColor windowText;
    QColor window;
};

class PrintQueueColours : public PrintQueue, public testing::WithParamInterface<SchemeCase>
{
};

TEST_P(PrintQueueColours, TextIsBlackOnPaper)
{
    const QPalette saved = QApplication::palette();
    QPalette scheme = saved;
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        scheme.setColor(role, GetParam().windowText);
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        scheme.setColor(role, GetParam().window);
    QApplication::setPalette(scheme);
    ModalAnswers answers({ClickPrint});
    commands.PrintReport();
    // Put back before the first ASSERT, which could leave the test early and pass the scheme on to
    // later tests.
    QApplication::setPalette(saved);
    const QString path = PrintedPdf();
    ASSERT_FALSE(path.isEmpty());

    const QImage page = RenderPdfPage(path, 1, 150);
    ASSERT_FALSE(page.isNull());
    int inked = 0;
    int coloured = 0;
    int darkest = 255;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor pixel = QColor::fromRgb(page.pixel(x, y));
            const int high = std::max({pixel.red(), pixel.green(), pixel.blue()});
            const int low = std::min({pixel.red(), pixel.green(), pixel.blue()});
            // If the lowest channel is 255, all three are, and the pixel is bare paper.
            if (low == 255)
                continue;
            ++inked;
            // Judged by the highest channel, so a pixel counts as dark only if all its channels
            // are. Text printed in the dark scheme's (238, 238, 236) would stop at 238 and fail
            // the limit of 16.
            darkest = std::min(darkest, high);
            // Grey edge pixels have nearly equal channels. Text in (192, 28, 40) has a spread of
            // 164 and counts as coloured.
            if (high - low > 16)
                ++coloured;
        }
    }
    EXPECT_GT(inked, 2000) << "hardly anything printed";
    EXPECT_LE(darkest, 16) << "the text is not black";
    EXPECT_EQ(coloured, 0) << "coloured pixels on the page";
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, PrintQueueColours,
    testing::Values(SchemeCase{"Standard", QColor(Qt::black), QColor(0xf0, 0xf0, 0xf0)},
                    SchemeCase{"Dark", QColor(0xee, 0xee, 0xec), QColor(0x35, 0x35, 0x35)},
                    SchemeCase{"ColouredText", QColor(0xc0, 0x1c, 0x28), QColor(Qt::white)}),
    [](const testing::TestParamInfo<SchemeCase>& row) { return row.param.name; });

#ifdef Q_OS_UNIX // the scheduler is stopped with a signal
// A print service that takes questions but never answers (its scheduler
// stopped), before the dialog opens or while the user confirms it: the
// command ends with the service's error instead of waiting for it, prints
// nothing, and printing works again once the service is back.
struct HangCase {
    const char* name;
    // True stops the scheduler before the command starts, false from within the dialog's answer.
    bool beforeDialog;
};

class PrintQueueHung : public PrintQueue, public testing::WithParamInterface<HangCase>
{
protected:
    void SetUp() override
    {
        PrintQueue::SetUp();
        // A skip or failed ASSERT in the base SetUp() returns from that function alone, so it has
        // to be looked for here.
        if (IsSkipped() || HasFatalFailure())
            return;
        scheduler = static_cast<pid_t>(qEnvironmentVariableIntValue("VELMORA_PRINT_PID"));
        // An unset variable reads as 0, and kill() with 0 would signal the test's own process
        // group.
        if (scheduler <= 0)
            GTEST_SKIP() << "the scheduler's PID is not known";
    }
    // Runs also when an ASSERT ends the test early, so the scheduler does not stay frozen for the
    // tests that follow.
    void TearDown() override { Resume(); }

    void Stop()
    {
        ASSERT_EQ(::kill(scheduler, SIGSTOP), 0);
        // Reached only if the signal was sent, so Resume() wakes just what was stopped here.
        // Calling Resume() twice does no harm.
        stopped = true;
    }
    void Resume()
    {
        if (stopped)
            ::kill(scheduler, SIGCONT);
        stopped = false;
    }

    pid_t scheduler = 0;
    bool stopped = false;
};

TEST_P(PrintQueueHung, ShowsTheServiceErrorAndPrintsNothing)
{
    // Asked while the scheduler still runs, as lpstat would wait for it too.
    const int jobs = JobCount(queue.name);
    if (GetParam().beforeDialog)
        Stop();
    std::string error;
    QStringList seen;
    {
        ModalAnswers answers({[&](QWidget* dialog) {
            Stop();
            ClickPrint(dialog);
        }});
        try {
            commands.PrintReport();
        } catch (const Error& e) {
            error = e.what();
        }
        // Copied out because the answers end with this block, before a new set is made for the
        // second print.
        seen = answers.seen();
    }
    // Noted before Resume() clears the flag. When confirming, it proves that the dialog's answer
    // was reached.
    const bool wasStopped = stopped;
    Resume();

    EXPECT_TRUE(wasStopped);
    // On Linux ETIMEDOUT is 110, so the message begins "System Error.  Code: 110."
    EXPECT_EQ(error, "System Error.  Code: " + std::to_string(ETIMEDOUT) + ".\r\n" +
                         std::strerror(ETIMEDOUT));
    EXPECT_EQ(seen.size(), GetParam().beforeDialog ? 0 : 1);
    EXPECT_EQ(JobCount(queue.name), jobs);
    EXPECT_EQ(PdfFiles(queue.outputFolder), before);

    // The same command object prints again, so the failed attempt must not have left it marked as
    // busy.
    ModalAnswers again({ClickPrint});
    commands.PrintReport();
    EXPECT_EQ(again.stepsLeft(), 0);
    EXPECT_FALSE(PrintedPdf().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Moments, PrintQueueHung,
                         testing::Values(HangCase{"BeforeTheDialog", true},
                                         HangCase{"WhenConfirming", false}),
                         [](const testing::TestParamInfo<HangCase>& row) {
                             return row.param.name;
                         });
#endif

} // namespace
