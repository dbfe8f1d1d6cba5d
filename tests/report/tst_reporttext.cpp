/*
 * Checks the report text in three stages: composing the 51 lines from the sheet's fields, encoding
 * them in Windows-1252 with CR LF, and splitting them into pages by printable height. Composed
 * lines are UTF-8, and the file encoding is a separate step, so the tests feed each stage directly
 * and need neither file nor printer. Tables hold the expected line layout, single encodings and
 * page counts. Two broader checks stand beside them: the system's converter for whole ranges of
 * characters, and a closed formula for the page heights.
 */
#include "calculation.h"
#include "reporttext.h"
#include "sheetfixtures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#ifdef __GLIBC__
#include <iconv.h>
#endif

using namespace velmora;

namespace
{

// A sheet whose every field shows its own name, so a line that reads the
// wrong field, or adds a blank, shows in the text.
ResultSheet NamedSheet()
{
    ResultSheet sheet;
    for (const auto& name : sheet.textNames())
        sheet.setText(name, "<" + name + ">");
    return sheet;
}

// number counts from 1. text includes the blanks that pad it up to the value, and field is null
// for a heading or an empty line, which must then match text alone.
struct LayoutRow {
    int number;
    const char* text;
    int length; // characters, as the report's layout counts them
    const char* field;
};

const LayoutRow kLayoutRows[] = {
    {1, "Einwohner:", 10, nullptr},
    {2, "", 0, nullptr},
    {3, "Pioniere:     ", 14, "Lb_Pioniere"},
    {4, "Siedler:      ", 14, "Lb_Siedler"},
    {5, "Bürger:       ", 14, "Lb_Buerger"},
    {6, "Kaufleute:    ", 14, "Lb_Kaufis"},
    {7, "Aristokraten: ", 14, "Lb_Aris"},
    {8, "", 0, nullptr},
    {9, "Benötigte Ware:", 15, nullptr},
    {10, "", 0, nullptr},
    {11, "Nahrung:      ", 14, "Ed_Nahrung"},
    {12, "Stoffe:       ", 14, "Ed_Stoffe"},
    {13, "Alkohol:      ", 14, "Ed_Alk"},
    {14, "Tabak:        ", 14, "Ed_Tabak"},
    {15, "Lampenöl:     ", 14, "Ed_Lampenoel"},
    {16, "Pralinen:     ", 14, "Ed_Pralinen"},
    {17, "Parfum:       ", 14, "Ed_Parfum"},
    {18, "Schmuck:      ", 14, "Ed_Schmuck"},
    {19, "Kolonialware: ", 14, "Ed_Kolonial"},
    {20, "", 0, nullptr},
    {21, "Benötigte Gebäude zur Produktion:", 33, nullptr},
    {22, "", 0, nullptr},
    {23, "Brot:", 5, nullptr},
    {24, "    Bäckerei:     ", 18, "Lb_Baecker"},
    {25, "    Mühlen:       ", 18, "Label39"},
    {26, "    Getreidefarm: ", 18, "Label40"},
    {27, "Stoffe:", 7, nullptr},
    {28, "    Webstube:  ", 15, "Lb_webstube"},
    {29, "    Schaffarm: ", 15, "Label42"},
    {30, "Alkohol:", 8, nullptr},
    {31, "    Brauerei: ", 14, "Lb_brauerei"},
    {32, "    Hopfenplantage:    ", 23, "Label43"},
    {33, "Tabak:", 6, nullptr},
    {34, "    Tabakverarbeitung: ", 23, "Lb_tabakverarbeiter"},
    {35, "    Tabakplantage:     ", 23, "Label44"},
    {36, "Lampenöl:", 9, nullptr},
    {37, "    Transiederei: ", 18, "Lb_transiederei"},
    {38, "    Walfänger:    ", 18, "Label45"},
    {39, "Pralinen:", 9, nullptr},
    {40, "    Konfiserie:    ", 19, "Lb_konfiserie"},
    {41, "    Imkerei:       ", 19, "Label46"},
    {42, "    Kakaoplantagen: ", 20, "Label47"},
    {43, "Parfum:", 7, nullptr},
    {44, "    Parfümerie:      ", 21, "Lb_parfuemerei"},
    {45, "    Walfänger:       ", 21, "Label48"},
    {46, "    Ambraproduktion: ", 21, "Label49"},
    {47, "    Gewächshaus:     ", 21, "Label50"},
    {48, "Schmuck:", 8, nullptr},
    {49, "    Goldschmiede:    ", 21, "Lb_goldschmiede"},
    {50, "    Goldmiene:       ", 21, "Label51"},
    {51, "    Edelsteinmiene:  ", 21, "Label52"},
};

class ReportLayout : public testing::TestWithParam<LayoutRow>
{
};

TEST_P(ReportLayout, LiteralThenFieldText)
{
    const LayoutRow& row = GetParam();
    const ResultSheet sheet = NamedSheet();
    const std::vector<std::string> lines = ComposeReport(sheet);
    // This guards the index below, which goes up to 50.
    ASSERT_EQ(lines.size(), 51u);

    std::string expected = row.text;
    if (row.field)
        expected += "<" + std::string(row.field) + ">";
    // Row 3, for example, is read at index 2 and must be "Pioniere:     <Lb_Pioniere>".
    EXPECT_EQ(lines[static_cast<std::size_t>(row.number - 1)], expected);
    // One byte per character in the file, so the encoded literal has the
    // length the layout counts.
    EXPECT_EQ(ToWindows1252(row.text).size(), static_cast<std::size_t>(row.length));
}

INSTANTIATE_TEST_SUITE_P(Lines, ReportLayout, testing::ValuesIn(kLayoutRows),
                         [](const testing::TestParamInfo<LayoutRow>& row) {
                             return "Line" + std::to_string(row.param.number);
                         });

TEST(ComposeReport, ReadsTheFieldsAsTheyStandNow)
{
    ResultSheet sheet;
    testsupport::CalculateThousandPerTier(sheet);

    const std::vector<std::string> lines = ComposeReport(sheet);
    EXPECT_EQ(lines[2], "Pioniere:     1000");
    EXPECT_EQ(lines[11], "Stoffe:       23,5");
    EXPECT_EQ(lines[23], "    Bäckerei:     7");

    // Composing again after the fields changed gives the new texts.
    sheet.setText(kTiers[0].copyField, "80");
    EXPECT_EQ(ComposeReport(sheet)[2], "Pioniere:     80");
}

struct EncodingRow {
    const char* name;
    std::string utf8;
    std::string windows1252;
};

class Windows1252 : public testing::TestWithParam<EncodingRow>
{
};

TEST_P(Windows1252, Encodes)
{
    EXPECT_EQ(ToWindows1252(GetParam().utf8), GetParam().windows1252);
}

// A valid character without a byte in the code page gives one '?', however long its UTF-8
// sequence: the four bytes of U+1F600 become a single one. Bytes that form no valid sequence give
// one '?' each, so the overlong pair gives two and the surrogate three. A broken sequence must not
// swallow what follows it: in the case before ASCII the z is kept.
INSTANTIATE_TEST_SUITE_P(
    Characters, Windows1252,
    testing::Values(EncodingRow{"Ascii", "Nahrung: 3,336", "Nahrung: 3,336"},
                    EncodingRow{"Umlauts", "üöäÜÖÄß", "\xFC\xF6\xE4\xDC\xD6\xC4\xDF"},
                    EncodingRow{"LatinOneEnds", "\u00A0\u00FF", "\xA0\xFF"},
                    EncodingRow{"EuroAndQuotes", "€„“”‚‘’", "\x80\x84\x93\x94\x82\x91\x92"},
                    EncodingRow{"TopOfHighBlock", "Ÿž", "\x9F\x9E"},
                    // U+0080 is not the byte 80 (that is the euro sign).
                    EncodingRow{"ControlBlockUnmapped", "\u0080\u0081\u009F", "???"},
                    EncodingRow{"OutsideCodePage", "a\u066Bb", "a?b"},
                    EncodingRow{"FourByteSequenceIsOneCharacter", "x\U0001F600y", "x?y"},
                    EncodingRow{"LoneContinuationByte", "a\x80z", "a?z"},
                    EncodingRow{"TruncatedAtEnd", "a\xC3", "a?"},
                    EncodingRow{"TruncatedBeforeAscii", "\xE2\x82z", "??z"},
                    EncodingRow{"Overlong", "\xC0\xAF", "??"},
                    EncodingRow{"Surrogate", "\xED\xA0\x80", "???"},
                    EncodingRow{"BeyondUnicode", "\xF4\x90\x80\x80", "????"}),
    [](const testing::TestParamInfo<EncodingRow>& row) { return row.param.name; });

#ifdef __GLIBC__ // the code under test is the same everywhere
// glibc's converter as an independent table: every code point of the basic
// plane, and a few beyond, must encode alike ('?' where glibc has no byte).
TEST(Windows1252, AgreesWithSystemConverter)
{
    iconv_t cd = iconv_open("WINDOWS-1252", "UTF-8");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    int mismatches = 0;
    // The loop ends after ten mismatches, so a broadly wrong table does not flood the output.
    for (char32_t c = 0; c < 0x10400 && mismatches < 10; ++c) {
        // Surrogates are not characters of their own and have no valid UTF-8 form, so there is
        // nothing to compare.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const std::string utf8 = EncodeUtf8(c);
        // Four bytes are enough for any UTF-8 sequence. No terminator is stored, as iconv works by
        // the lengths, which also lets U+0000 through as an ordinary byte.
        char in[4];
        utf8.copy(in, utf8.size());
        char out[8];
        char* inPtr = in;
        char* outPtr = out;
        std::size_t inLeft = utf8.size();
        std::size_t outLeft = sizeof out;
        // Puts the converter back to its initial state, so a failed conversion cannot affect the
        // next character.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // A result of -1 means that the converter has no byte for the character or rejects it,
        // which corresponds to '?' here. Otherwise the distance outPtr has moved is the length of
        // the output.
        const std::string expected =
            iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)
                ? std::string("?")
                : std::string(out, static_cast<std::size_t>(outPtr - out));
        const std::string actual = ToWindows1252(utf8);
        if (actual != expected) {
            ++mismatches;
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c);
        }
    }
    iconv_close(cd);
}
#endif

TEST(EncodeWindows1252Lines, CrLfAfterEveryLineAndNothingElse)
{
    // No lines give no bytes, while one empty line still gives its line end; the two must not be
    // confused.
    EXPECT_EQ(EncodeWindows1252Lines({}), "");
    EXPECT_EQ(EncodeWindows1252Lines({""}), "\r\n");
    EXPECT_EQ(EncodeWindows1252Lines({"Bürger:", "", "x"}), "B\xFCrger:\r\n\r\nx\r\n");
}

// linesPerPage is the capacity of a page, which a short report need not reach: at 287 mm it is 56,
// yet the report fills one page with 51.
struct PageRow {
    const char* name;
    int heightMm;
    int linesPerPage;
    std::vector<int> reportPages; // lines on each page for the 51-line report
};

class Pagination : public testing::TestWithParam<PageRow>
{
};

TEST_P(Pagination, LinesPerPageAndPagesOfTheReport)
{
    const PageRow& row = GetParam();
    EXPECT_EQ(LinesPerPage(row.heightMm), row.linesPerPage);
    EXPECT_EQ(PageLineCounts(51, row.heightMm), row.reportPages);
}

// For 41 mm, 25 pages of two lines and a last page with one make up the 51 lines.
std::vector<int> FullPagesThen(int fullPages, int perPage, int last)
{
    std::vector<int> pages(static_cast<std::size_t>(fullPages), perPage);
    pages.push_back(last);
    return pages;
}

std::vector<int> OneLineEach(int lines)
{
    // The break after the last line leaves a last, empty page.
    std::vector<int> pages(static_cast<std::size_t>(lines), 1);
    pages.push_back(0);
    return pages;
}

// The heights lie around the points where the capacity changes. 283 is such an edge: (283 - 40) /
// 9 is exactly 27, which gives 54 lines, and one more millimetre would give 56. At 40 mm and
// below, down to 0, a page still takes one line, so the split always moves on.
INSTANTIATE_TEST_SUITE_P(
    Heights, Pagination,
    testing::Values(PageRow{"A4Portrait287", 287, 56, {51}},
                    PageRow{"EqualityBreaks283", 283, 54, {51}}, PageRow{"H271", 271, 52, {51}},
                    PageRow{"LastLineAlone265", 265, 50, {50, 1}},
                    PageRow{"A4Landscape200", 200, 36, {36, 15}},
                    PageRow{"PdfQueue290", 290, 56, {51}}, PageRow{"H289", 289, 56, {51}},
                    PageRow{"JustAbove40", 41, 2, FullPagesThen(25, 2, 1)},
                    PageRow{"H40", 40, 1, OneLineEach(51)}, PageRow{"H10", 10, 1, OneLineEach(51)},
                    PageRow{"H0", 0, 1, OneLineEach(51)}),
    [](const testing::TestParamInfo<PageRow>& row) { return row.param.name; });

// The closed form: above 40 mm a page holds 2 * ceil((H - 40) / 9) lines.
TEST(Pagination, MatchesClosedFormAbove40)
{
    for (int h = 41; h <= 600; ++h) {
        // Adding 8 before the whole-number division rounds up: 49 mm gives 17 / 9 = 1 and so 2
        // lines, 50 mm gives 18 / 9 = 2 and so 4. The loop starts at 41 because for 40 the formula
        // gives 0, where LinesPerPage returns 1.
        const int expected = 2 * ((h - 40 + 8) / 9);
        ASSERT_EQ(LinesPerPage(h), expected) << "H = " << h;
    }
}

// The result is a list with one zero and not an empty list, so even a job without lines counts as
// a page.
TEST(Pagination, EmptyJobIsOneEmptyPage)
{
    EXPECT_EQ(PageLineCounts(0, 287), std::vector<int>{0});
}

TEST(Pagination, FullLastPageIsFollowedByAnEmptyOne)
{
    // The break comes as soon as a page is full, without looking for a further line. So 56 lines
    // at 287 mm open a second page that stays empty, and 55 do not.
    EXPECT_EQ(PageLineCounts(56, 287), (std::vector<int>{56, 0}));
    EXPECT_EQ(PageLineCounts(55, 287), std::vector<int>{55});
}

} // namespace
