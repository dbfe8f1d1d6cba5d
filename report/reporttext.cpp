/*
 * Turns the field sheet into report lines, the lines into file bytes, and a line count into pages.
 * The layout is built on the first call and then reused, while the sheet is read afresh for each
 * report. For the file, each line is decoded from UTF-8 one code point at a time and written as
 * single bytes. The page functions rest on one page-full test, whose count already includes the
 * line just added.
 */
#include "reporttext.h"

#include "tables.h"

#include <array>
#include <cstdint>

namespace velmora
{

// The headings are the report's own; every captioned line comes from the
// tables, so a new tier, good or building row reaches the report by itself.
const std::vector<ReportLine>& ReportLayout()
{
    static const std::vector<ReportLine> layout = [] {
        std::vector<ReportLine> lines{{"Einwohner:", nullptr}, {"", nullptr}};
        for (const auto& tier : kTiers)
            lines.push_back({tier.reportCaption, tier.copyField});
        lines.insert(lines.end(), {{"", nullptr}, {"Benötigte Ware:", nullptr}, {"", nullptr}});
        for (const auto& good : kGoods)
            lines.push_back({good.reportCaption, good.resultField});
        lines.insert(
            lines.end(),
            {{"", nullptr}, {"Benötigte Gebäude zur Produktion:", nullptr}, {"", nullptr}});
        // No chain has index -1, so the first captioned row gets a heading. Only the last chain is
        // remembered: rows of one chain must stand together in the table, or its heading appears
        // again.
        int chainShown = -1;
        for (const auto& row : kBuildingRows) {
            // Skipped before the chain test, so a chain whose rows all lack captions gets no
            // heading either.
            if (!row.reportCaption)
                continue;
            if (row.chain != chainShown) {
                lines.push_back({kBuildingChains[row.chain].reportHeading, nullptr});
                chainShown = row.chain;
            }
            lines.push_back({row.reportCaption, row.field});
        }
        return lines;
    }();
    return layout;
}

std::vector<std::string> ComposeReport(const FieldSheet& sheet)
{
    std::vector<std::string> lines;
    lines.reserve(ReportLayout().size());
    for (const auto& line : ReportLayout()) {
        std::string text = line.text;
        if (line.field)
            text += sheet.text(line.field);
        lines.push_back(std::move(text));
    }
    return lines;
}

namespace
{

// Code points of the bytes 80..9F; 0 where the code page leaves a byte
// undefined. Every other byte stands for the code point of its own value.
constexpr std::array<char16_t, 32> kHighControls{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// U+0080 to U+009F themselves end as '?', since the table holds none of them; U+20AC is entry 0
// and becomes byte 0x80.
char EncodeCodePoint(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] != 0 && kHighControls[i] == c)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

// Decodes one UTF-8 sequence at pos; returns false (and advances by one byte)
// when the sequence is malformed, overlong, a surrogate or beyond U+10FFFF.
bool NextCodePoint(std::string_view s, std::size_t& pos, char32_t& out)
{
    const auto lead = static_cast<unsigned char>(s[pos]);
    int length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        out = lead;
        ++pos;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07u;
    } else {
        ++pos;
        return false;
    }
    if (pos + static_cast<std::size_t>(length) > s.size()) {
        ++pos;
        return false;
    }
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(s[pos + static_cast<std::size_t>(k)]);
        if ((next & 0xC0) != 0x80) {
            // Only the lead is given up, so a good character after it survives: C3 41 becomes
            // "?A".
            ++pos;
            return false;
        }
        value = (value << 6) | (next & 0x3Fu);
    }
    // Smallest value that needs each length, indexed by length: C0 80 decodes to 0, below 0x80,
    // and is refused as overlong.
    constexpr std::array<char32_t, 5> kSmallest{0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[static_cast<std::size_t>(length)] || value > 0x10FFFF ||
        (value >= 0xD800 && value <= 0xDFFF)) {
        ++pos;
        return false;
    }
    pos += static_cast<std::size_t>(length);
    out = value;
    return true;
}

} // namespace

std::string ToWindows1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t c = 0;
        out += NextCodePoint(utf8, pos, c) ? EncodeCodePoint(c) : '?';
    }
    return out;
}

std::string EncodeWindows1252Lines(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const auto& line : lines) {
        bytes += ToWindows1252(line);
        bytes += "\r\n";
    }
    return bytes;
}

bool PageFullAfter(int linesOnPage, int heightMm)
{
    // Whole-number division counts lines in pairs of 9 mm, so an odd line changes nothing. At 277
    // mm, 53 lines give 9 * 26 + 40 = 274 and 54 give 283: the page breaks after 54.
    return kPrintFontPoints * (linesOnPage / 2) + 20 + 20 >= heightMm;
}

int LinesPerPage(int heightMm)
{
    int lines = 1;
    while (!PageFullAfter(lines, heightMm))
        ++lines;
    return lines;
}

std::vector<int> PageLineCounts(int lineCount, int heightMm)
{
    // Breaks as PrintLines does: two lines at 40 mm give 1, 1, 0.
    std::vector<int> pages{0};
    for (int j = 0; j < lineCount; ++j) {
        ++pages.back();
        if (PageFullAfter(pages.back(), heightMm))
            pages.push_back(0);
    }
    return pages;
}

} // namespace velmora
