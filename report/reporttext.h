#pragma once

// The pure half of the report: which lines it has, how they become the bytes
// of the file and how they are spread over printed pages. No Qt, no I/O, so
// every rule here is tested without a window or a printer.

#include "resultsheet.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmora
{

// One report line: a literal, then the current text of a field (none when
// field is null). Literals are UTF-8; blanks inside them are part of the
// layout.
struct ReportLine {
    const char* text;
    const char* field;
};

// Built once from the tier, good and building tables.
const std::vector<ReportLine>& ReportLayout();

// The 51 report lines, read from the sheet as it stands now.
std::vector<std::string> ComposeReport(const FieldSheet& sheet);

// UTF-8 -> Windows-1252, one byte per character. A character the code page
// lacks, and every byte of a malformed sequence, becomes '?'.
std::string ToWindows1252(std::string_view utf8);

// The report file's bytes: every line in Windows-1252 followed by CR LF; no
// byte-order mark.
std::string EncodeWindows1252Lines(const std::vector<std::string>& lines);

// Printed font size in points; it also sets the line step (S/2 mm).
inline constexpr int kPrintFontPoints = 9;

// The page-break test run after every printed line: true when a page that
// now holds linesOnPage lines is full for a printable height of heightMm
// whole millimetres (20 mm above the first line, 20 mm kept at the foot).
bool PageFullAfter(int linesOnPage, int heightMm);

// Lines a page takes before the break; 1 for heights of 40 mm or less.
int LinesPerPage(int heightMm);

// The lines on each page of a job of lineCount lines. Because the test also
// runs after the last line, a job whose last page fills up exactly ends with
// an empty page; a job without lines is one empty page.
std::vector<int> PageLineCounts(int lineCount, int heightMm);

} // namespace velmora
