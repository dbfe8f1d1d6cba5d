#pragma once

// Helpers of the report tests that need Qt: the application object, answers
// to modal dialogs, the print queue the tests print on and the text of a
// printed PDF as poppler reads it.

#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace testsupport
{

// Answers the modal dialogs that open from now on, one step each, in order:
// a step fills and accepts or rejects the dialog it gets. A dialog without a
// step left is rejected, so a test never hangs on an unexpected window.
class ModalAnswers
{
public:
    using Step = std::function<void(QWidget* dialog)>;
    explicit ModalAnswers(std::vector<Step> steps);
    ~ModalAnswers();
    ModalAnswers(const ModalAnswers&) = delete;
    ModalAnswers& operator=(const ModalAnswers&) = delete;

    // Class names of the dialogs seen, in order.
    const QStringList& seen() const { return seen_; }
    int stepsLeft() const { return static_cast<int>(steps_.size() - next_); }

private:
    void poll();

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    QStringList seen_;
    QWidget* current_ = nullptr;
    class QTimer* timer_;
};

// Opens folder in a save dialog, types name and presses Save.
void TypeNameAndSave(QWidget* dialog, const QString& folder, const QString& name);
// Presses Save in a save dialog as it is.
void PressSave(QWidget* dialog);
void Reject(QWidget* dialog);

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

} // namespace testsupport
