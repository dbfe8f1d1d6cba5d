#include "calculation.h"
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
#include <QFontMetricsF>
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

#ifdef Q_OS_WIN
#include "printservice_win.h"

#include <windows.h>
#endif

using namespace velmora;
using namespace testsupport;

namespace
{

constexpr double kMm = kPointsPerMm;
constexpr double kTolerance = 0.1 * kMm; // 0.1 mm

std::vector<std::string> ThousandReport()
{
    ResultSheet sheet;
    CalculateThousandPerTier(sheet);
    return ComposeReport(sheet);
}

// The ascent of the print font in em, as Qt lays the text out: the top of
// a line's character cell lies this far above its baseline.
double PrintFontAscentEm()
{
    QFont font(QString::fromLatin1(kPrintFontFace));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(1000);
    return QFontMetricsF(font).ascent() / 1000.0;
}

// One printed line as measured on the PDF, in points from the page's corner.
struct PrintedRow {
    int page;
    double top;   // top of the character cell
    double left;  // left edge of the first word
    double size;  // font size
    double pitch; // advance of one character
    QString text; // words joined by single blanks
    std::vector<PdfWord> words;
};

std::vector<PrintedRow> MeasureRows(const PdfText& pdf, const FontBox& font)
{
    // Words of one line share their box's bottom.
    std::map<std::pair<int, long>, std::vector<PdfWord>> byLine;
    for (const PdfWord& word : pdf.words)
        byLine[{word.page, std::lround(word.yMax * 10)}].push_back(word);

    const double ascentEm = PrintFontAscentEm();
    const double boxEm = (font.ascent - font.descent) / 1000.0;
    std::vector<PrintedRow> rows;
    for (auto& [key, words] : byLine) {
        std::sort(words.begin(), words.end(),
                  [](const PdfWord& a, const PdfWord& b) { return a.xMin < b.xMin; });
        PrintedRow row{key.first, 0, words.front().xMin, 0, 0, {}, words};
        row.size = (words.front().yMax - words.front().yMin) / boxEm;
        const double baseline = words.front().yMax + font.descent / 1000.0 * row.size;
        row.top = baseline - ascentEm * row.size;
        double width = 0;
        qsizetype characters = 0;
        QStringList texts;
        for (const PdfWord& word : words) {
            width += word.xMax - word.xMin;
            characters += word.text.size();
            texts << word.text;
        }
        row.pitch = width / static_cast<double>(characters);
        row.text = texts.join(QLatin1Char(' '));
        rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end(), [](const PrintedRow& a, const PrintedRow& b) {
        return a.page != b.page ? a.page < b.page : a.top < b.top;
    });
    return rows;
}

// The printed rows must be the report lines at their slots: page by page as
// the pagination rule splits them, 20 mm + 4.5 mm per slot below and 10 mm
// right of the printable area's corner, 9 pt, every character in its column.
void ExpectReportLayout(const std::vector<PrintedRow>& rows, const std::vector<std::string>& lines,
                        const std::vector<int>& pages, const QRectF& printable)
{
    std::vector<PrintedRow> expected;
    std::size_t next = 0;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        for (int slot = 0; slot < pages[page]; ++slot, ++next) {
            const QString text = QString::fromStdString(lines[next]);
            if (text.isEmpty())
                continue;
            expected.push_back(PrintedRow{static_cast<int>(page) + 1,
                                          printable.top() + (20 + 4.5 * slot) * kMm,
                                          printable.left() + 10 * kMm,
                                          9,
                                          0,
                                          text,
                                          {}});
        }
    }
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PrintedRow& row = rows[i];
        const PrintedRow& want = expected[i];
        SCOPED_TRACE("printed row " + std::to_string(i) + ": " + row.text.toStdString());
        EXPECT_EQ(row.text, want.text.simplified());
        EXPECT_EQ(row.page, want.page);
        EXPECT_NEAR(row.top, want.top, kTolerance);
        EXPECT_NEAR(row.size, 9.0, 0.02);
        EXPECT_NEAR(row.pitch, 0.6 * 9.0, 0.01) << "Liberation Mono advances 0.6 em";
        // The line starts at the left edge and blanks are printed as
        // blanks: each word starts in its column.
        qsizetype column = 0;
        for (const PdfWord& word : row.words) {
            column = want.text.indexOf(word.text, column);
            ASSERT_GE(column, 0);
            EXPECT_NEAR(word.xMin, want.left + static_cast<double>(column) * row.pitch, kTolerance)
                << word.text.toStdString();
            column += word.text.size();
        }
    }
}

std::unique_ptr<QPrinter> PdfPrinter(const QString& path, const QPageLayout& layout, int dpi)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setResolution(dpi);
    EXPECT_TRUE(printer->setPageLayout(layout));
    return printer;
}

QPageLayout A4(QPageLayout::Orientation orientation, double topMm, double bottomMm)
{
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(5, topMm, 5, bottomMm),
                       QPageLayout::Millimeter);
}

// Geometry and font size on printers of different resolution, through Qt's
// PDF output: the conversion of 0.1 mm to device pixels and the font size
// must not depend on the resolution.
class PrintResolution : public testing::TestWithParam<int>
{
};

TEST_P(PrintResolution, LinesAtTheirPlacesInNinePoints)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.pdf"));
    auto printer = PdfPrinter(path, A4(QPageLayout::Portrait, 5, 5), GetParam());
    ASSERT_EQ(printer->heightMM(), 287);
    const std::vector<std::string> lines = ThousandReport();

    PrintLines(*printer, lines);

    const PdfText pdf = ReadPdfText(path);
    ASSERT_EQ(pdf.pages, 1);
    const auto font = ReadFontBox(path);
    ASSERT_TRUE(font);
    ExpectReportLayout(MeasureRows(pdf, *font), lines, {51},
                       printer->pageLayout().paintRect(QPageLayout::Point));
}

INSTANTIATE_TEST_SUITE_P(Dpi, PrintResolution, testing::Values(300, 600, 1200),
                         [](const testing::TestParamInfo<int>& row) {
                             return "Dpi" + std::to_string(row.param);
                         });

struct PageCase {
    const char* name;
    QPageLayout layout;
    int heightMm;
    std::vector<int> pages;
};

class PrintPagination : public testing::TestWithParam<PageCase>
{
};

TEST_P(PrintPagination, PagesBreakByThePrintableHeight)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.pdf"));
    auto printer = PdfPrinter(path, GetParam().layout, 600);
    ASSERT_EQ(printer->heightMM(), GetParam().heightMm);
    const std::vector<std::string> lines = ThousandReport();

    PrintLines(*printer, lines);

    const PdfText pdf = ReadPdfText(path);
    ASSERT_EQ(pdf.pages, static_cast<int>(GetParam().pages.size()));
    const auto font = ReadFontBox(path);
    ASSERT_TRUE(font);
    ExpectReportLayout(MeasureRows(pdf, *font), lines, GetParam().pages,
                       printer->pageLayout().paintRect(QPageLayout::Point));
}

std::vector<int> OneLinePerPage()
{
    std::vector<int> pages(51, 1);
    pages.push_back(0); // the break after the last line
    return pages;
}

INSTANTIATE_TEST_SUITE_P(
    Heights, PrintPagination,
    testing::Values(PageCase{"EqualityBreaks283", A4(QPageLayout::Portrait, 7, 7), 283, {51}},
                    PageCase{"LastLineAlone265", A4(QPageLayout::Portrait, 16, 16), 265, {50, 1}},
                    PageCase{"A4Landscape200", A4(QPageLayout::Landscape, 5, 5), 200, {36, 15}},
                    PageCase{"OneLinePerPage40",
                             QPageLayout(QPageSize(QSizeF(100, 50), QPageSize::Millimeter),
                                         QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                                         QPageLayout::Millimeter),
                             40, OneLinePerPage()}),
    [](const testing::TestParamInfo<PageCase>& row) { return row.param.name; });

TEST(PrintLines, EmptyReportIsOneEmptyPage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.pdf"));
    auto printer = PdfPrinter(path, A4(QPageLayout::Portrait, 5, 5), 600);
    PrintLines(*printer, {});
    const PdfText pdf = ReadPdfText(path);
    EXPECT_EQ(pdf.pages, 1);
    EXPECT_TRUE(pdf.words.empty());
}

TEST(PrintLines, JobThatCannotBeginIsAnInvalidPrinter)
{
    auto printer = PdfPrinter(QStringLiteral("/nonexistent/velmora/r.pdf"),
                              A4(QPageLayout::Portrait, 5, 5), 600);
    try {
        PrintLines(*printer, {"x"});
        FAIL() << "no error";
    } catch (const EPrinter& e) {
        EXPECT_STREQ(e.what(), "Printer selected is not valid");
    }
}

// Without a print scheduler Qt finds no printer at all.
TEST(NoPrinter, ShowsTheMessageAndNoDialog)
{
    ASSERT_TRUE(QPrinterInfo::defaultPrinter().isNull()) << "the test reaches a scheduler";
    ResultSheet sheet;
    ReportCommands commands(sheet, nullptr);
    ModalAnswers answers({});
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            commands.PrintReport();
            FAIL() << "no error";
        } catch (const EPrinter& e) {
            EXPECT_STREQ(e.what(), "There is no default printer currently selected");
        }
    }
    EXPECT_TRUE(answers.seen().isEmpty());
    EXPECT_FALSE(commands.reportPending());
    EXPECT_EQ(commands.memo1().size(), 51u);
    EXPECT_EQ(commands.selectedPrinter(), nullptr);
}

#ifndef Q_OS_WIN
// A libcups that is there but cannot be loaded: printing goes on without the
// bounded question, and the log says so once, not at every print command.
// Runs as tst_reportprint_broken_libcups, with such a library first on the
// search path.
TEST(BrokenLibcups, IsReportedOnceInTheLog)
{
    if (qEnvironmentVariableIsEmpty("VELMORA_BROKEN_LIBCUPS"))
        GTEST_SKIP() << "needs the unloadable libcups of tst_reportprint_broken_libcups";
    static QStringList messages;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { messages << text; });
    ResultSheet sheet;
    ReportCommands commands(sheet, nullptr);
    ModalAnswers answers({});
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            commands.PrintReport();
        } catch (const Error&) {
            // no printer: the message box's case, tested above
        }
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(messages.filter(QStringLiteral("libcups cannot be loaded")).size(), 1)
        << messages.join(QLatin1Char('\n')).toStdString();
}
#endif

#ifdef Q_OS_WIN
// Windows' answer for the default printer: a name, or none at all, lets
// printing go on (Qt then finds the same); anything else is the system's
// error with its code and words.
TEST(DefaultPrinterAnswer, AnyFailureButNoneIsTheSystemError)
{
    EXPECT_NO_THROW(CheckDefaultPrinterAnswer(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_NO_THROW(CheckDefaultPrinterAnswer(ERROR_FILE_NOT_FOUND));
    std::string message;
    try {
        CheckDefaultPrinterAnswer(RPC_S_SERVER_UNAVAILABLE);
    } catch (const EOSError& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "System Error.  Code: 1722.\r\n" + SystemErrorText(RPC_S_SERVER_UNAVAILABLE));
}
#endif

int JobCount(const QString& queue)
{
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"),
                 {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), queue});
    lpstat.waitForFinished();
    return static_cast<int>(lpstat.readAllStandardOutput().count('\n'));
}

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
        ASSERT_EQ(QPrinterInfo::defaultPrinter().printerName(), queue.name);
        CalculateThousandPerTier(sheet);
        before = PdfFiles(queue.outputFolder);
    }

    QString PrintedPdf()
    {
        const QString pdf = WaitForNewPdf(queue.outputFolder, before);
        EXPECT_FALSE(pdf.isEmpty()) << "no PDF from the queue";
        return pdf;
    }

    testsupport::PrintQueue queue;
    ResultSheet sheet;
    ReportCommands commands{sheet, nullptr};
    QSet<QString> before;
};

TEST_F(PrintQueue, PrintsTheReportAtItsPlaces)
{
    QStringList printers;
    std::map<QString, bool> enabled;
    ModalAnswers answers({[&](QWidget* dialog) {
        auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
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
    const QRectF printable = printer->pageLayout().paintRect(QPageLayout::Point);
    const PdfText pdf = ReadPdfText(path);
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
    const int jobs = JobCount(queue.name);
    ModalAnswers answers({Reject});
    commands.PrintReport();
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
    whilePrinting.setInterval(0);
    QObject::connect(&whilePrinting, &QTimer::timeout, &whilePrinting, [&] {
        if (!commands.printInProgress() || nestedRan)
            return;
        nestedRan = true;
        sheet.setText(kTiers[0].copyField, "7"); // a later calculation
        try {
            commands.PrintReport();
        } catch (const EPrinter& e) {
            nestedError = e.what();
        }
    });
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
            if (low == 255)
                continue;
            ++inked;
            darkest = std::min(darkest, high);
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
    bool beforeDialog;
};

class PrintQueueHung : public PrintQueue, public testing::WithParamInterface<HangCase>
{
protected:
    void SetUp() override
    {
        PrintQueue::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        scheduler = static_cast<pid_t>(qEnvironmentVariableIntValue("VELMORA_PRINT_PID"));
        if (scheduler <= 0)
            GTEST_SKIP() << "the scheduler's PID is not known";
    }
    void TearDown() override { Resume(); }

    void Stop()
    {
        ASSERT_EQ(::kill(scheduler, SIGSTOP), 0);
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
        seen = answers.seen();
    }
    const bool wasStopped = stopped;
    Resume();

    EXPECT_TRUE(wasStopped);
    EXPECT_EQ(error, "System Error.  Code: " + std::to_string(ETIMEDOUT) + ".\r\n" +
                         std::strerror(ETIMEDOUT));
    EXPECT_EQ(seen.size(), GetParam().beforeDialog ? 0 : 1);
    EXPECT_EQ(JobCount(queue.name), jobs);
    EXPECT_EQ(PdfFiles(queue.outputFolder), before);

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
