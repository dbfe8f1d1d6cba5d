#include "reportprint.h"

#include "reporterrors.h"
#include "reporttext.h"

#include <QColor>
#include <QCoreApplication>
#include <QFontMetricsF>

namespace velmora
{

namespace
{

constexpr double kTenthsPerInch = 254.0;

// Text is drawn in units of 1/1440 inch (20 per point) and scaled to the
// device. Qt gives a font whole pixels of the device it draws on: 9 pt at
// 300 dpi are 37.5 pixels and would come out as 38 (9.12 pt); in the fine
// unit a size in twentieths of a point is whole.
constexpr int kFineDpi = 1440;

QFont PrintFont()
{
    QFont font(QString::fromLatin1(kPrintFontFace));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(kPrintFontPoints);
    return font;
}

} // namespace

void PrintLine(QPainter& page, const std::string& text, int slot, int left, int top, int step)
{
    if (text.empty())
        return;
    const QPaintDevice* device = page.device();
    QFont font = page.font();
    font.setPixelSize(qRound(font.pointSizeF() * kFineDpi / 72.0));

    page.save();
    page.scale(device->logicalDpiX() / static_cast<double>(kFineDpi),
               device->logicalDpiY() / static_cast<double>(kFineDpi));
    page.setFont(font);
    const double x = left * kFineDpi / kTenthsPerInch;
    const double y = -(top + step * slot) * kFineDpi / kTenthsPerInch;
    const double ascent = QFontMetricsF(font).ascent();
    page.drawText(QPointF(x, y + ascent), QString::fromStdString(text));
    page.restore();
}

void PrintLines(QPrinter& printer, const std::vector<std::string>& lines)
{
    QPainter page;
    if (!printer.isValid() || !page.begin(&printer))
        throw EPrinter("Printer selected is not valid");
    QCoreApplication::processEvents();

    const int heightMm = printer.heightMM();
    page.setFont(PrintFont());
    // Black on paper whatever the desktop's colours: under a dark scheme the
    // window-text colour is a light grey that would not show on white.
    page.setPen(QColor(Qt::black));

    int slot = 0;
    for (const auto& line : lines) {
        PrintLine(page, line, slot, kPrintLeft, kPrintTop, kPrintStep);
        ++slot;
        if (PageFullAfter(slot, heightMm)) {
            printer.newPage();
            QCoreApplication::processEvents();
            slot = 0;
        }
    }
    page.end();
}

} // namespace velmora
