/*
 * Prints the 51-line report through Qt's PDF output and reads the PDF back, so the checks cover
 * what reached the page and not what was asked of the printer. A layout test builds a printer with
 * PdfPrinter, lets PrintLines run the job, then measures the rows with ReadPdfText and ReadFontBox
 * and compares them with the expected lines on each page. Other tests cover an empty job, a job
 * that cannot start, and the handling of the system's print service. These last depend on the
 * platform: the libcups test is built outside Windows, the default printer test on Windows.
 */
#include "calculation.h"
#include "printservice.h"
#include "reporterrors.h"
#include "reportprint.h"
#include "reportsupport.h"
#include "reporttext.h"
#include "sheetfixtures.h"
#include "systemerror.h"

#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#ifdef Q_OS_WIN
#include "printservice_win.h"

#include <windows.h>
#endif

using namespace velmora;
using namespace testsupport;

namespace
{

// The lines are complete strings, so they outlive the sheet, which ends with this call.
std::vector<std::string> ThousandReport()
{
    ResultSheet sheet;
    CalculateThousandPerTier(sheet);
    return ComposeReport(sheet);
}

// The given dpi replaces the resolution that HighResolution mode picks. A refused layout is
// recorded but the printer is still returned; the parameterized tests then stop at their own
// heightMM check.
std::unique_ptr<QPrinter> PdfPrinter(const QString& path, const QPageLayout& layout, int dpi)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setResolution(dpi);
    EXPECT_TRUE(printer->setPageLayout(layout));
    return printer;
}

// The printable height is the page height less both margins: 297 - 5 - 5 = 287 mm upright, 210 - 5
// - 5 = 200 mm in landscape.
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

// At 287 mm a page takes 56 lines, so the 51 lines stay on one page and the runs differ in
// resolution alone.
TEST_P(PrintResolution, LinesAtTheirPlacesInNinePoints)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.pdf"));
    auto printer = PdfPrinter(path, A4(QPageLayout::Portrait, 5, 5), GetParam());
    ASSERT_EQ(printer->heightMM(), 287);
    const std::vector<std::string> lines = ThousandReport();

    PrintLines(*printer, lines);

    // The printer object still exists here, so PrintLines must have ended the job and completed
    // the file before it returned.
    const PdfText pdf = ReadPdfText(path);
    ASSERT_EQ(pdf.pages, 1);
    const auto font = ReadFontBox(path);
    ASSERT_TRUE(font);
    // The paint rectangle is taken in points, the unit of PDF, so the comparison does not pass
    // through device pixels.
    ExpectReportLayout(MeasureRows(pdf, *font), lines, {51},
                       printer->pageLayout().paintRect(QPageLayout::Point));
}

INSTANTIATE_TEST_SUITE_P(Dpi, PrintResolution, testing::Values(300, 600, 1200),
                         [](const testing::TestParamInfo<int>& row) {
                             return "Dpi" + std::to_string(row.param);
                         });

// The size of pages is the expected page count, and its entries are the lines on each page in
// order. The name becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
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
    // A layout that gives another height stops the test here, before it could show up as misplaced
    // page breaks.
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

// At 40 mm one line fills a page, the 51st too, so the job has 52 pages and the last is blank.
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

// A PDF without text still needs one page, so both the page count and the absence of words are
// checked.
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

#ifndef Q_OS_WIN
// A libcups that is there but cannot be loaded: printing goes on without the
// bounded question, and the log says so once, not at every time it asks.
// Runs as tst_reportprint_broken_libcups, with such a library first on the
// search path.
TEST(BrokenLibcups, IsReportedOnceInTheLog)
{
    if (qEnvironmentVariableIsEmpty("VELMORA_BROKEN_LIBCUPS"))
        GTEST_SKIP() << "needs the unloadable libcups of tst_reportprint_broken_libcups";
    // A message handler is a plain function pointer, so the lambda cannot capture; it reaches the
    // list because the list is static.
    static QStringList messages;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { messages << text; });
    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_NO_THROW(EnsurePrintServiceAnswers());
    // The former handler comes back before the check, so output from later code does not land in
    // the list.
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
    // Stays empty when nothing is thrown, which makes the comparison below fail as well.
    std::string message;
    try {
        CheckDefaultPrinterAnswer(RPC_S_SERVER_UNAVAILABLE);
    } catch (const EOSError& e) {
        message = e.what();
    }
    EXPECT_EQ(message,
              "System Error.  Code: 1722.\r\n" + SystemErrorText(RPC_S_SERVER_UNAVAILABLE));
}
#endif

} // namespace
