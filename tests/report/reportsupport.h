#pragma once

// Helpers of the report tests that need Qt: the application object, the
// print queue the tests print on, the text of a printed PDF as poppler reads
// it and the report's lines measured on it.

#include <QImage>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace testsupport
{

// The queue of the run's own scheduler (scripts/print-service.sh), or
// nothing when the tests run without it.
struct PrintQueue {
    QString name;
    QString outputFolder;
};
std::optional<PrintQueue> TestPrintQueue();

// PDF files in a folder.
QSet<QString> PdfFiles(const QString& folder);
// Waits until the print service has no job left and a PDF not in before has
// appeared in folder; returns its path, or an empty string after timeoutMs.
QString WaitForNewPdf(const QString& folder, const QSet<QString>& before, int timeoutMs = 60000);

// A word of a PDF page with its box in points from the page's top-left.
struct PdfWord {
    int page;
    double xMin, yMin, xMax, yMax;
    QString text;
};
struct PdfText {
    int pages = 0;
    double pageHeight = 0; // points
    std::vector<PdfWord> words;
};
PdfText ReadPdfText(const QString& pdfPath);

// /Ascent and /Descent of the PDF's font descriptor (1/1000 em): poppler
// puts a word's box from baseline - ascent to baseline - descent.
struct FontBox {
    double ascent;
    double descent;
};
std::optional<FontBox> ReadFontBox(const QString& pdfPath);
// The fonts poppler lists (pdffonts), one name per entry.
QStringList PdfFontNames(const QString& pdfPath);

// Page (from 1) of a PDF as poppler renders it, in RGB at dpi.
QImage RenderPdfPage(const QString& pdfPath, int page, int dpi);

inline constexpr double kPointsPerMm = 72.0 / 25.4;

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

// The PDF's words grouped into lines, in page and reading order.
std::vector<PrintedRow> MeasureRows(const PdfText& pdf, const FontBox& font);

// The printed rows must be the report lines at their slots: page by page as
// the pagination rule splits them (pages: lines on each page), 20 mm +
// 4.5 mm per slot below and 10 mm right of the printable area's corner,
// 9 pt, every character in its column.
void ExpectReportLayout(const std::vector<PrintedRow>& rows, const std::vector<std::string>& lines,
                        const std::vector<int>& pages, const QRectF& printable);

// A path as the messages name it: the system's own separators.
std::string Native(const QString& path);

// A file's bytes, or "<unreadable>".
std::string ReadAll(const QString& path);

} // namespace testsupport
