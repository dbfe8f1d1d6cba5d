/*
 * Checks printed reports by reading the finished PDF back. A test takes a snapshot of the print
 * folder, prints, waits for the new file, and has external command line tools extract its words,
 * fonts or page image. MeasureRows() combines the word boxes with the font's descriptor to recover
 * where each line stands and how large it is, and ExpectReportLayout() compares that with the
 * lines and page breaks the report should have. Positions are in points, measured from the top of
 * the page. Registering a global test environment here gives the test program its QApplication.
 */
#include "reportsupport.h"

#include "reportprint.h" // kPrintFontFace

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace testsupport
{

namespace
{

constexpr double kMm = kPointsPerMm;
constexpr double kTolerance = 0.1 * kMm; // 0.1 mm

// The one QApplication of a test program, made before the first test runs.
class QtApplication : public testing::Environment
{
public:
    void SetUp() override
    {
        // QApplication keeps references to argc and argv for as long as it lives, so they must
        // outlast this call.
        static int argc = 1;
        static char name[] = "tst_report";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    void TearDown() override
    {
        // Deleted here, after the last test, and not left to the end of the process, so that Qt
        // shuts down while the program is still in main().
        delete app_;
        app_ = nullptr;
    }

private:
    QApplication* app_ = nullptr;
};

// The variable exists for its initializer, which registers the environment before main() starts
// the tests. Google Test takes ownership of the object.
[[maybe_unused]] testing::Environment* const kQtApplication =
    testing::AddGlobalTestEnvironment(new QtApplication);

QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that cannot be started, runs longer than 60 seconds or crashes gives a null
    // string. A nonzero exit code is not looked at: the output is returned as it is.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The ascent of the print font in em, as Qt lays the text out: the top of
// a line's character cell lies this far above its baseline.
double PrintFontAscentEm()
{
    // At 1000 pixels per em the ascent is measured finely, so rounding hardly matters after the
    // division.
    QFont font(QString::fromLatin1(velmora::kPrintFontFace));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(1000);
    return QFontMetricsF(font).ascent() / 1000.0;
}

} // namespace

std::optional<PrintQueue> TestPrintQueue()
{
    const QString name = qEnvironmentVariable("VELMORA_PRINT_QUEUE");
    const QString folder = qEnvironmentVariable("VELMORA_PRINT_OUT");
    // Both variables are needed: the queue to print to, and the folder where its PDFs arrive.
    // Without either one there is no test queue.
    if (name.isEmpty() || folder.isEmpty())
        return std::nullopt;
    return PrintQueue{name, folder};
}

QSet<QString> PdfFiles(const QString& folder)
{
    QSet<QString> files;
    // Files are kept with the folder in front, so two snapshots of the same folder can be compared
    // directly. A folder that does not exist gives an empty set.
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files))
        files.insert(QDir(folder).filePath(name));
    return files;
}

// `before` has to be taken with PdfFiles() ahead of printing. Polls until a new file is there and
// returns an empty string on timeout. The limit is checked between rounds, so a slow lpstat can
// stretch it.
QString WaitForNewPdf(const QString& folder, const QSet<QString>& before, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        // lpstat -o lists the jobs still pending. A new file alone is not enough, as it may still
        // be growing while its job is in the queue.
        const bool queueEmpty =
            Run(QStringLiteral("lpstat"), {QStringLiteral("-o")}).trimmed().isEmpty();
        QStringList fresh;
        for (const QString& file : PdfFiles(folder)) {
            if (!before.contains(file))
                fresh << file;
        }
        if (queueEmpty && !fresh.isEmpty()) {
            std::sort(fresh.begin(), fresh.end(), [](const QString& a, const QString& b) {
                return QFileInfo(a).lastModified() > QFileInfo(b).lastModified();
            });
            return fresh.constFirst();
        }
        QThread::msleep(100);
    }
    return {};
}

PdfText ReadPdfText(const QString& pdfPath)
{
    PdfText result;
    QXmlStreamReader xml(
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfPath, QStringLiteral("-")}));
    // Words follow the start tag of their page, so the running page count is also the number of
    // the page a word belongs to. Empty output stops the loop and leaves zero pages. The page
    // height is that of the last page read.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attributes = xml.attributes();
        if (xml.name() == QLatin1String("page")) {
            ++result.pages;
            result.pageHeight = attributes.value(QLatin1String("height")).toDouble();
        } else if (xml.name() == QLatin1String("word")) {
            PdfWord word{result.pages,
                         attributes.value(QLatin1String("xMin")).toDouble(),
                         attributes.value(QLatin1String("yMin")).toDouble(),
                         attributes.value(QLatin1String("xMax")).toDouble(),
                         attributes.value(QLatin1String("yMax")).toDouble(),
                         xml.readElementText()};
            result.words.push_back(word);
        }
    }
    return result;
}

std::optional<FontBox> ReadFontBox(const QString& pdfPath)
{
    QFile file(pdfPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Latin-1 maps every byte to one character, so binary streams in the file pass through without
    // disturbing the search for dictionaries.
    const QString content = QString::fromLatin1(file.readAll());
    // Innermost dictionaries; Qt writes the descriptor's keys in its own
    // order, a print service's PDF filter may sort them.
    static const QRegularExpression dictionary(QStringLiteral(R"(<<((?:(?!<<|>>).)*)>>)"),
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression type(QStringLiteral(R"(/Type\s*/FontDescriptor\b)"));
    static const QRegularExpression ascent(QStringLiteral(R"(/Ascent\s+(-?[\d.]+))"));
    static const QRegularExpression descent(QStringLiteral(R"(/Descent\s+(-?[\d.]+))"));
    for (const QRegularExpressionMatch& dict : dictionary.globalMatch(content)) {
        const QString body = dict.captured(1);
        if (!type.match(body).hasMatch())
            continue;
        const QRegularExpressionMatch up = ascent.match(body);
        const QRegularExpressionMatch down = descent.match(body);
        // The first font descriptor with both values wins. Descent is normally negative, which
        // MeasureRows() relies on.
        if (up.hasMatch() && down.hasMatch())
            return FontBox{up.captured(1).toDouble(), down.captured(1).toDouble()};
    }
    return std::nullopt;
}

QStringList PdfFontNames(const QString& pdfPath)
{
    QStringList names;
    const QStringList rows = Run(QStringLiteral("pdffonts"), {pdfPath}).split(QLatin1Char('\n'));
    // The first two rows are the column titles and the dashes below them. The name ends at the
    // first blank of its row.
    for (qsizetype i = 2; i < rows.size(); ++i) {
        const QString name = rows[i].section(QLatin1Char(' '), 0, 0);
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

QImage RenderPdfPage(const QString& pdfPath, int page, int dpi)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    const QString number = QString::number(page);
    Run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"),
         QString::number(dpi), QStringLiteral("-f"), number, QStringLiteral("-l"), number, pdfPath,
         prefix});
    // With -singlefile the tool writes exactly prefix.png, without a page number. The image is
    // loaded before the temporary folder is removed on return; a failed run gives a null image.
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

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
        // The box is as high as ascent minus descent. With 800 and -200 that is 1 em, so a box 9
        // points high means size 9, and the baseline lies 1.8 points above its bottom.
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
        // Adds word widths only, so the gaps between words do not enter the advance per character.
        // Each group has at least one word, as it was created by adding one.
        row.pitch = width / static_cast<double>(characters);
        row.text = texts.join(QLatin1Char(' '));
        rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end(), [](const PrintedRow& a, const PrintedRow& b) {
        return a.page != b.page ? a.page < b.page : a.top < b.top;
    });
    return rows;
}

void ExpectReportLayout(const std::vector<PrintedRow>& rows, const std::vector<std::string>& lines,
                        const std::vector<int>& pages, const QRectF& printable)
{
    // `pages` holds the number of line slots on each page, and `lines` runs on across them, so it
    // needs at least as many entries as the slots add up to. An empty line uses its slot but
    // expects no row. Slot 2 stands 20 + 9 = 29 mm below the printable top.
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
    // The loop below indexes both lists together, so a different count ends the check here.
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
            // The search starts behind the previous word, so a repeated word is matched to its
            // next occurrence. In "a   b" the "b" is found at column 4 and expected four advances,
            // about 21.6 points, right of the line's start.
            column = want.text.indexOf(word.text, column);
            ASSERT_GE(column, 0);
            EXPECT_NEAR(word.xMin, want.left + static_cast<double>(column) * row.pitch, kTolerance)
                << word.text.toStdString();
            column += word.text.size();
        }
    }
}

std::string Native(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdString();
}

std::string ReadAll(const QString& path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from an empty one when a test compares
    // contents.
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<unreadable>";
}

} // namespace testsupport
