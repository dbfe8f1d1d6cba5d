#pragma once

#include "reporterrors.h"

#include <QPainter>
#include <QPrinter>

#include <string>
#include <vector>

namespace velmora
{

// Page positions are in 0.1 mm from the top-left corner of the printable
// area, y growing upward (so every position on the page is negative).
inline constexpr int kPrintLeft = 100; // 10 mm from the left edge
inline constexpr int kPrintTop = -200; // first line 20 mm below the top
inline constexpr int kPrintStep = -45; // one line every 4.5 mm
inline constexpr const char* kPrintFontFace = "Courier New";

// Draws one line with the top-left corner of its character cell at
// x = left, y = top + step * slot (0.1 mm), in the point size of the
// painter's font. The painter must draw in device pixels (no transform):
// positions and the font size are converted with the device's own
// resolution here, because letting Qt map 0.1 mm units rounds the font's
// pixel size and the text no longer is 9 pt high.
void PrintLine(QPainter& page, const std::string& text, int slot, int left, int top, int step);

// One print job of the lines on printer, pages broken by PageFullAfter with
// the printable height read once at the start. Pending window events are
// processed at every page begun, as a print service's abort callback does.
// Throws EPrinter "Printer selected is not valid" when the job cannot begin;
// later errors of the print service are not reported.
void PrintLines(QPrinter& printer, const std::vector<std::string>& lines);

} // namespace velmora
