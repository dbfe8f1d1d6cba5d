// The calculation stages on the field sheet: population, consumption and
// buildings as one command, tax, expansion materials, and what a failing
// command leaves behind.

#include "calculation.h"
#include "casetable.h"

#include <typeinfo>
#include <utility>
#include <vector>

namespace velmora::test
{
namespace
{

using ::testing::Combine;
using ::testing::ValuesIn;

using Fields = std::vector<std::pair<const char*, const char*>>;

// Every field the main command writes: working and copy fields, goods, buildings.
std::vector<std::string> MainOutputFields()
{
    // The list comes from the calculation's own tables, so a new tier, good or building is checked
    // without a change here: rows that do not mention its field then expect 0, or the old text
    // after a failure.
    std::vector<std::string> names;
    for (const auto& tier : kTiers) {
        names.emplace_back(tier.workingField);
        names.emplace_back(tier.copyField);
    }
    for (const auto& good : kGoods)
        names.emplace_back(good.resultField);
    for (const auto& row : kBuildingRows)
        names.emplace_back(row.field);
    return names;
}

// Fields listed show their text; every other field of `all` shows `rest`.
void ExpectFields(const FieldSheet& sheet, const std::vector<std::string>& all,
                  const Fields& listed, const std::string& rest, Separator separator)
{
    for (const std::string& name : all) {
        // |rest| is compared as it stands and does not pass through ForSeparator, so it must not
        // contain a decimal separator; the callers use "0" and "alt".
        std::string expected = rest;
        for (const auto& [field, text] : listed) {
            // The table texts are written with a comma and turned into the separator under test
            // here. If a field were listed twice, the later entry would win.
            if (name == field)
                expected = ForSeparator(text, separator);
        }
        EXPECT_EQ(sheet.text(name), expected) << "field " << name;
    }
    // The first loop walks over |all| and would silently pass over a mistyped name in |listed|, so
    // this one asks the sheet whether the field exists. The text of a listed field is compared
    // only when |all| contains it too.
    for (const auto& [field, text] : listed)
        EXPECT_TRUE(sheet.hasText(field)) << "no field " << field;
}

// What a command threw: its message, and whether it was the overflow error.
struct Thrown {
    // The placeholder makes a command that unexpectedly succeeds fail the message comparison with
    // a readable text instead of an empty one.
    std::string message = "<nothing thrown>";
    bool overflow = false;
};

template <typename F> Thrown ThrownBy(F&& f)
{
    // Exceptions other than the two named below are not caught and fail the test through the
    // framework. The message is copied into the string, so it outlives the exception.
    Thrown t;
    try {
        std::forward<F>(f)();
    } catch (const EIntOverflow& e) {
        t = {e.what(), true};
    } catch (const EConvertError& e) {
        t = {e.what(), false};
    }
    return t;
}

// The mode is the index set on the population mode choice. With 0 the entries are multiplied by a
// number per tier, so 12 in the first tier becomes 96; with 1 they are taken as inhabitants
// directly.
constexpr int kHouses = 0;
constexpr int kInhabitants = 1;
// The failure tests compare the message pointer with this constant, not the characters, to decide
// whether an overflow is expected. A row has to use the constant itself; a literal with the same
// text would not reliably count.
constexpr const char* kOverflow = "Integer overflow";

// ------------------------------------------------------------ main command

struct MainRow {
    // Becomes part of the test name together with the separator, so it must be unique within its
    // table and free of spaces and punctuation.
    const char* name;
    int mode;
    // In the order of kTiers, since the test pairs them by index. They are texts and not numbers
    // because empty, blank, signed and hexadecimal entries are cases of their own.
    std::array<const char*, kTierCount> entries;
    // A field left out here is still checked. EmptySiedlerEntry, for example, does not list Ed_Sie
    // and thereby states that an empty entry gives 0.
    Fields shown; // every other output field shows 0
};

// To derive a row, take HousesExample: 12, 7, 5, 3 and 1 houses hold 8, 13, 20, 30 and 40
// inhabitants each, which gives 96, 91, 100, 90 and 40, together 417. Food is 417 * 0.008 = 3.336.
// Bakeries are 3.336 / 6 = 0.556, rounded up to 1, and Lb_Fleischer is 3.336 / 3 = 1.112, rounded
// up to 2. A count that is not whole is cut towards zero and raised by one, so -2.12 in Lb_Fischer
// becomes -1.
const MainRow kMainRows[] = {
    {"AllZeroHouses", kHouses, {"0", "0", "0", "0", "0"}, {}},
    {"AllZeroInhabitants", kInhabitants, {"0", "0", "0", "0", "0"}, {}},
    {"HousesExample",
     kHouses,
     {"12", "7", "5", "3", "1"},
     {{"Ed_Pio", "96"},         {"Ed_Sie", "91"},         {"Ed_Bue", "100"},
      {"Ed_Kau", "90"},         {"Ed_ari", "40"},         {"Lb_Pioniere", "96"},
      {"Lb_Siedler", "91"},     {"Lb_Buerger", "100"},    {"Lb_Kaufis", "90"},
      {"Lb_Aris", "40"},        {"Ed_Nahrung", "3,336"},  {"Ed_Stoffe", "2"},
      {"Ed_Alk", "1,51"},       {"Ed_Tabak", "0,963"},    {"Ed_Lampenoel", "0,46"},
      {"Ed_Pralinen", "0,46"},  {"Ed_Parfum", "0,26"},    {"Ed_Schmuck", "0,1885"},
      {"Ed_Kolonial", "0,208"}, {"Lb_Baecker", "1"},      {"Label39", "2"},
      {"Label40", "4"},         {"Lb_Fleischer", "2"},    {"Label41", "4"},
      {"Lb_Fischer", "4"},      {"Lb_webstube", "1"},     {"Label42", "2"},
      {"Lb_brauerei", "1"},     {"Label43", "2"},         {"Lb_tabakverarbeiter", "1"},
      {"Label44", "2"},         {"Lb_transiederei", "1"}, {"Label45", "1"},
      {"Lb_konfiserie", "1"},   {"Label46", "2"},         {"Label47", "2"},
      {"Lb_parfuemerei", "1"},  {"Label48", "1"},         {"Label49", "1"},
      {"Label50", "2"},         {"Lb_goldschmiede", "1"}, {"Label51", "1"},
      {"Label52", "1"}}},
    // Two mills and four grain farms per bakery.
    {"ThousandPerTier",
     kInhabitants,
     {"1000", "1000", "1000", "1000", "1000"},
     {{"Ed_Pio", "1000"},      {"Ed_Sie", "1000"},       {"Ed_Bue", "1000"},
      {"Ed_Kau", "1000"},      {"Ed_ari", "1000"},       {"Lb_Pioniere", "1000"},
      {"Lb_Siedler", "1000"},  {"Lb_Buerger", "1000"},   {"Lb_Kaufis", "1000"},
      {"Lb_Aris", "1000"},     {"Ed_Nahrung", "40"},     {"Ed_Stoffe", "23,5"},
      {"Ed_Alk", "18,25"},     {"Ed_Tabak", "12"},       {"Ed_Lampenoel", "6"},
      {"Ed_Pralinen", "6"},    {"Ed_Parfum", "4"},       {"Ed_Schmuck", "2,9"},
      {"Ed_Kolonial", "3,2"},  {"Lb_Baecker", "7"},      {"Label39", "14"},
      {"Label40", "28"},       {"Lb_Fleischer", "14"},   {"Label41", "28"},
      {"Lb_Fischer", "40"},    {"Lb_webstube", "12"},    {"Label42", "24"},
      {"Lb_brauerei", "10"},   {"Label43", "20"},        {"Lb_tabakverarbeiter", "4"},
      {"Label44", "8"},        {"Lb_transiederei", "3"}, {"Label45", "1"},
      {"Lb_konfiserie", "3"},  {"Label46", "6"},         {"Label47", "6"},
      {"Lb_parfuemerei", "2"}, {"Label48", "1"},         {"Label49", "2"},
      {"Label50", "4"},        {"Lb_goldschmiede", "2"}, {"Label51", "1"},
      {"Label52", "1"}}},
    {"TenPioneerHouses",
     kHouses,
     {"10", "0", "0", "0", "0"},
     {{"Ed_Pio", "80"},
      {"Lb_Pioniere", "80"},
      {"Ed_Nahrung", "0,64"},
      {"Ed_Stoffe", "0,4"},
      {"Lb_Baecker", "1"},
      {"Label39", "2"},
      {"Label40", "4"},
      {"Lb_Fleischer", "1"},
      {"Label41", "2"},
      {"Lb_Fischer", "1"},
      {"Lb_webstube", "1"},
      {"Label42", "2"}}},
    {"HundredPioneers",
     kInhabitants,
     {"100", "0", "0", "0", "0"},
     {{"Ed_Pio", "100"},
      {"Lb_Pioniere", "100"},
      {"Ed_Nahrung", "0,8"},
      {"Ed_Stoffe", "0,5"},
      {"Lb_Baecker", "1"},
      {"Label39", "2"},
      {"Label40", "4"},
      {"Lb_Fleischer", "1"},
      {"Label41", "2"},
      {"Lb_Fischer", "1"},
      {"Lb_webstube", "1"},
      {"Label42", "2"}}},
    {"LeadingZerosInhabitants",
     kInhabitants,
     {"007", "0", "0", "0", "0"},
     {{"Ed_Pio", "7"},
      {"Lb_Pioniere", "7"},
      {"Ed_Nahrung", "0,056"},
      {"Ed_Stoffe", "0,035"},
      {"Lb_Baecker", "1"},
      {"Label39", "2"},
      {"Label40", "4"},
      {"Lb_Fleischer", "1"},
      {"Label41", "2"},
      {"Lb_Fischer", "1"},
      {"Lb_webstube", "1"},
      {"Label42", "2"}}},
    {"LeadingZerosHouses",
     kHouses,
     {"007", "0", "0", "0", "0"},
     {{"Ed_Pio", "56"},
      {"Lb_Pioniere", "56"},
      {"Ed_Nahrung", "0,448"},
      {"Ed_Stoffe", "0,28"},
      {"Lb_Baecker", "1"},
      {"Label39", "2"},
      {"Label40", "4"},
      {"Lb_Fleischer", "1"},
      {"Label41", "2"},
      {"Lb_Fischer", "1"},
      {"Lb_webstube", "1"},
      {"Label42", "2"}}},
    {"EmptySiedlerEntry",
     kHouses,
     {"12", "", "5", "3", "1"},
     {{"Ed_Pio", "96"},         {"Ed_Bue", "100"},
      {"Ed_Kau", "90"},         {"Ed_ari", "40"},
      {"Lb_Pioniere", "96"},    {"Lb_Buerger", "100"},
      {"Lb_Kaufis", "90"},      {"Lb_Aris", "40"},
      {"Ed_Nahrung", "2,608"},  {"Ed_Stoffe", "1,545"},
      {"Ed_Alk", "1,055"},      {"Ed_Tabak", "0,69"},
      {"Ed_Lampenoel", "0,46"}, {"Ed_Pralinen", "0,46"},
      {"Ed_Parfum", "0,26"},    {"Ed_Schmuck", "0,1885"},
      {"Ed_Kolonial", "0,208"}, {"Lb_Baecker", "1"},
      {"Label39", "2"},         {"Label40", "4"},
      {"Lb_Fleischer", "1"},    {"Label41", "2"},
      {"Lb_Fischer", "3"},      {"Lb_webstube", "1"},
      {"Label42", "2"},         {"Lb_brauerei", "1"},
      {"Label43", "2"},         {"Lb_tabakverarbeiter", "1"},
      {"Label44", "2"},         {"Lb_transiederei", "1"},
      {"Label45", "1"},         {"Lb_konfiserie", "1"},
      {"Label46", "2"},         {"Label47", "2"},
      {"Lb_parfuemerei", "1"},  {"Label48", "1"},
      {"Label49", "1"},         {"Label50", "2"},
      {"Lb_goldschmiede", "1"}, {"Label51", "1"},
      {"Label52", "1"}}},
    {"NegativePioneers",
     kInhabitants,
     {"-100", "0", "0", "0", "0"},
     {{"Ed_Pio", "-100"},
      {"Lb_Pioniere", "-100"},
      {"Ed_Nahrung", "-0,8"},
      {"Ed_Stoffe", "-0,5"},
      {"Lb_Baecker", "1"},
      {"Label39", "2"},
      {"Label40", "4"},
      {"Lb_Fleischer", "1"},
      {"Label41", "2"},
      {"Lb_Fischer", "1"},
      {"Lb_webstube", "1"},
      {"Label42", "2"}}},
    // Negative entries are valid; a count whose text is -1,92 rounds to -1 + 1 = 0.
    {"NegativeAristocratHouses",
     kHouses,
     {"0", "0", "0", "0", "-6"},
     {{"Ed_ari", "-240"},        {"Lb_Aris", "-240"},       {"Ed_Nahrung", "-1,92"},
      {"Ed_Stoffe", "-0,96"},    {"Ed_Alk", "-0,9"},        {"Ed_Tabak", "-0,72"},
      {"Ed_Lampenoel", "-0,48"}, {"Ed_Pralinen", "-0,48"},  {"Ed_Parfum", "-0,48"},
      {"Ed_Schmuck", "-0,348"},  {"Ed_Kolonial", "-0,384"}, {"Lb_Baecker", "1"},
      {"Label39", "2"},          {"Label40", "4"},          {"Lb_Fleischer", "1"},
      {"Label41", "2"},          {"Lb_webstube", "1"},      {"Label42", "2"},
      {"Lb_brauerei", "1"},      {"Label43", "2"},          {"Lb_tabakverarbeiter", "1"},
      {"Label44", "2"},          {"Lb_transiederei", "1"},  {"Label45", "1"},
      {"Lb_konfiserie", "1"},    {"Label46", "2"},          {"Label47", "2"},
      {"Lb_parfuemerei", "1"},   {"Label48", "1"},          {"Label49", "1"},
      {"Label50", "2"},          {"Lb_goldschmiede", "1"},  {"Label51", "1"},
      {"Label52", "1"}}},
    {"HexadecimalAndSpaces",
     kHouses,
     {"$A", "  x1", "0X2", " +3", "-$0"},
     {{"Ed_Pio", "80"},         {"Ed_Sie", "13"},
      {"Ed_Bue", "40"},         {"Ed_Kau", "90"},
      {"Lb_Pioniere", "80"},    {"Lb_Siedler", "13"},
      {"Lb_Buerger", "40"},     {"Lb_Kaufis", "90"},
      {"Ed_Nahrung", "1,784"},  {"Ed_Stoffe", "1,07"},
      {"Ed_Alk", "0,67"},       {"Ed_Tabak", "0,429"},
      {"Ed_Lampenoel", "0,26"}, {"Ed_Pralinen", "0,26"},
      {"Ed_Parfum", "0,18"},    {"Ed_Schmuck", "0,1305"},
      {"Ed_Kolonial", "0,144"}, {"Lb_Baecker", "1"},
      {"Label39", "2"},         {"Label40", "4"},
      {"Lb_Fleischer", "1"},    {"Label41", "2"},
      {"Lb_Fischer", "2"},      {"Lb_webstube", "1"},
      {"Label42", "2"},         {"Lb_brauerei", "1"},
      {"Label43", "2"},         {"Lb_tabakverarbeiter", "1"},
      {"Label44", "2"},         {"Lb_transiederei", "1"},
      {"Label45", "1"},         {"Lb_konfiserie", "1"},
      {"Label46", "2"},         {"Label47", "2"},
      {"Lb_parfuemerei", "1"},  {"Label48", "1"},
      {"Label49", "1"},         {"Label50", "2"},
      {"Lb_goldschmiede", "1"}, {"Label51", "1"},
      {"Label52", "1"}}},
    // 9 * 0.005 read back from "0,045" minus 10 * 0.0045 leaves a remainder of
    // about 3.4e-18 in scientific form; such a count is taken as one building.
    {"Cancellation",
     kInhabitants,
     {"9", "0", "0", "-10", "0"},
     {{"Ed_Pio", "9"},           {"Ed_Kau", "-10"},        {"Lb_Pioniere", "9"},
      {"Lb_Kaufis", "-10"},      {"Ed_Nahrung", "-0,008"}, {"Ed_Stoffe", "3,40168431617327E-18"},
      {"Ed_Alk", "-0,045"},      {"Ed_Tabak", "-0,03"},    {"Ed_Lampenoel", "-0,02"},
      {"Ed_Pralinen", "-0,02"},  {"Ed_Parfum", "-0,02"},   {"Ed_Schmuck", "-0,0145"},
      {"Ed_Kolonial", "-0,016"}, {"Lb_Baecker", "1"},      {"Label39", "2"},
      {"Label40", "4"},          {"Lb_Fleischer", "1"},    {"Label41", "2"},
      {"Lb_Fischer", "1"},       {"Lb_webstube", "1"},     {"Label42", "2"},
      {"Lb_brauerei", "1"},      {"Label43", "2"},         {"Lb_tabakverarbeiter", "1"},
      {"Label44", "2"},          {"Lb_transiederei", "1"}, {"Label45", "1"},
      {"Lb_konfiserie", "1"},    {"Label46", "2"},         {"Label47", "2"},
      {"Lb_parfuemerei", "1"},   {"Label48", "1"},         {"Label49", "1"},
      {"Label50", "2"},          {"Lb_goldschmiede", "1"}, {"Label51", "1"},
      {"Label52", "1"}}},
    // Adding to the read-back texts gives 0,2325 for cloth; the unrounded
    // sum would show 0,232499999999999.
    {"IntermediateTextsDecideTheDigits",
     kInhabitants,
     {"24", "0", "0", "2537", "-2826"},
     {{"Ed_Pio", "24"},
      {"Ed_Kau", "2537"},
      {"Ed_ari", "-2826"},
      {"Lb_Pioniere", "24"},
      {"Lb_Kaufis", "2537"},
      {"Lb_Aris", "-2826"},
      {"Ed_Nahrung", "-2,12"},
      {"Ed_Stoffe", "0,2325"},
      {"Ed_Alk", "0,819"},
      {"Ed_Tabak", "-0,867"},
      {"Ed_Lampenoel", "-0,578"},
      {"Ed_Pralinen", "-0,578"},
      {"Ed_Parfum", "-0,578"},
      {"Ed_Schmuck", "-0,41905"},
      {"Ed_Kolonial", "-0,4624"},
      {"Lb_Baecker", "1"},
      {"Label39", "2"},
      {"Label40", "4"},
      {"Lb_Fleischer", "1"},
      {"Label41", "2"},
      {"Lb_Fischer", "-1"},
      {"Lb_webstube", "1"},
      {"Label42", "2"},
      {"Lb_brauerei", "1"},
      {"Label43", "2"},
      {"Lb_tabakverarbeiter", "1"},
      {"Label44", "2"},
      {"Lb_transiederei", "1"},
      {"Label45", "1"},
      {"Lb_konfiserie", "1"},
      {"Label46", "2"},
      {"Label47", "2"},
      {"Lb_parfuemerei", "1"},
      {"Label48", "1"},
      {"Label49", "1"},
      {"Label50", "2"},
      {"Lb_goldschmiede", "1"},
      {"Label51", "1"},
      {"Label52", "1"}}},
    {"LargestInhabitants",
     kInhabitants,
     {"2147483647", "0", "0", "0", "0"},
     {{"Ed_Pio", "2147483647"},
      {"Lb_Pioniere", "2147483647"},
      {"Ed_Nahrung", "17179869,176"},
      {"Ed_Stoffe", "10737418,235"},
      {"Lb_Baecker", "2863312"},
      {"Label39", "5726624"},
      {"Label40", "11453248"},
      {"Lb_Fleischer", "5726624"},
      {"Label41", "11453248"},
      {"Lb_Fischer", "17179870"},
      {"Lb_webstube", "5368710"},
      {"Label42", "10737420"}}},
    // -268435456 houses * 8 is exactly the smallest 32-bit integer.
    {"HousesAtLowerLimit",
     kHouses,
     {"-268435456", "0", "0", "0", "0"},
     {{"Ed_Pio", "-2147483648"},
      {"Lb_Pioniere", "-2147483648"},
      {"Ed_Nahrung", "-17179869,184"},
      {"Ed_Stoffe", "-10737418,24"},
      {"Lb_Baecker", "-2863310"},
      {"Label39", "-5726620"},
      {"Label40", "-11453240"},
      {"Lb_Fleischer", "-5726622"},
      {"Label41", "-11453244"},
      {"Lb_Fischer", "-17179868"},
      {"Lb_webstube", "-5368708"},
      {"Label42", "-10737416"}}},
    {"HousesAtUpperLimit",
     kHouses,
     {"0", "0", "0", "0", "53687091"},
     {{"Ed_ari", "2147483640"},       {"Lb_Aris", "2147483640"},
      {"Ed_Nahrung", "17179869,12"},  {"Ed_Stoffe", "8589934,56"},
      {"Ed_Alk", "8053063,65"},       {"Ed_Tabak", "6442450,92"},
      {"Ed_Lampenoel", "4294967,28"}, {"Ed_Pralinen", "4294967,28"},
      {"Ed_Parfum", "4294967,28"},    {"Ed_Schmuck", "3113851,278"},
      {"Ed_Kolonial", "3435973,824"}, {"Lb_Baecker", "2863312"},
      {"Label39", "5726624"},         {"Label40", "11453248"},
      {"Lb_Fleischer", "5726624"},    {"Label41", "11453248"},
      {"Lb_Fischer", "17179870"},     {"Lb_webstube", "4294968"},
      {"Label42", "8589936"},         {"Lb_brauerei", "4026532"},
      {"Label43", "8053064"},         {"Lb_tabakverarbeiter", "2147484"},
      {"Label44", "4294968"},         {"Lb_transiederei", "2147484"},
      {"Label45", "715828"},          {"Lb_konfiserie", "2147484"},
      {"Label46", "4294968"},         {"Label47", "4294968"},
      {"Lb_parfuemerei", "2147484"},  {"Label48", "715828"},
      {"Label49", "2147484"},         {"Label50", "4294968"},
      {"Lb_goldschmiede", "1556926"}, {"Label51", "778463"},
      {"Label52", "778463"}}},
    // P + S is exactly the largest 32-bit integer.
    {"SumsAtUpperLimit",
     kInhabitants,
     {"2147483000", "647", "0", "0", "0"},
     {{"Ed_Pio", "2147483000"},
      {"Ed_Sie", "647"},
      {"Lb_Pioniere", "2147483000"},
      {"Lb_Siedler", "647"},
      {"Ed_Nahrung", "17179869,176"},
      {"Ed_Stoffe", "10737418,235"},
      {"Ed_Alk", "3,235"},
      {"Ed_Tabak", "1,941"},
      {"Lb_Baecker", "2863312"},
      {"Label39", "5726624"},
      {"Label40", "11453248"},
      {"Lb_Fleischer", "5726624"},
      {"Label41", "11453248"},
      {"Lb_Fischer", "17179870"},
      {"Lb_webstube", "5368710"},
      {"Label42", "10737420"},
      {"Lb_brauerei", "2"},
      {"Label43", "4"},
      {"Lb_tabakverarbeiter", "1"},
      {"Label44", "2"}}},
};

class MainCalculationTest : public ::testing::TestWithParam<std::tuple<MainRow, Separator>>
{
};

TEST_P(MainCalculationTest, ShowsInhabitantsGoodsAndBuildings)
{
    const auto& [row, separator] = GetParam();
    Use(separator);
    // A new sheet for each row, so nothing from an earlier row can stand in for a result.
    ResultSheet sheet;
    sheet.setChoice(kPopulationModeChoice, row.mode);
    // Entries are set as they are, without ForSeparator, because the rows of this table contain
    // whole numbers and no decimal separator.
    for (int k = 0; k < kTierCount; ++k)
        sheet.setText(kTiers[static_cast<size_t>(k)].entryField,
                      row.entries[static_cast<size_t>(k)]);

    // One call runs all the stages. Consumption needs the inhabitants and the building counts need
    // the consumption texts, so a wrong early stage usually shows up in several fields of one row.
    RunMainCalculation(sheet);

    ExpectFields(sheet, MainOutputFields(), row.shown, "0", separator);
}

// Runs the full table once per separator; the goods texts change with it, while the whole-number
// fields must stay the same.
INSTANTIATE_TEST_SUITE_P(Rows, MainCalculationTest, Combine(ValuesIn(kMainRows), kBothSeparators),
                         RowAndSeparatorName{});

// A failing command stops at the failing read: fields written before keep
// their new texts, everything after keeps the text of the previous run.
struct FailureRow {
    const char* name;
    int mode;
    std::array<const char*, kTierCount> entries;
    // The complete text, including the quoted entry. It passes through ForSeparator like the
    // entries, so '1,5' is expected as '1.5' when the point is in use.
    const char* message;
    // What is listed here fixes the order of the steps: moving a write before or after a read in
    // the calculation changes which fields belong in this list.
    Fields written; // every other output field keeps "alt"
};

// The rows show the order of work. Empty entries are dealt with before the tiers are read: Ed_ari
// is already 0 although the third tier fails. The tiers are then read one by one, and the Lb_
// copies are written after all five succeeded, so they appear just in the rows where a sum
// overflows. In HousesOverflowThirdTier, 107374183 * 20 = 2147483660 exceeds 2147483647. In
// AlcoholSumOverflow food and cloth use the full sum 2147483000, while 2147483000 + 1000 for
// alcohol is too large.
const FailureRow kFailureRows[] = {
    {"LettersInBuerger",
     kHouses,
     {"12", "7", "abc", "3", "1"},
     "'abc' is not a valid integer value",
     {{"Ed_Pio", "96"}, {"Ed_Sie", "91"}}},
    {"LettersInBuergerEmptyAristokraten",
     kHouses,
     {"12", "7", "abc", "3", ""},
     "'abc' is not a valid integer value",
     {{"Ed_Pio", "96"}, {"Ed_Sie", "91"}, {"Ed_ari", "0"}}},
    {"EmptyFirstEntryThenSpaces",
     kHouses,
     {"", "7", " 5 ", "3", "1"},
     "' 5 ' is not a valid integer value",
     {{"Ed_Pio", "0"}, {"Ed_Sie", "91"}}},
    {"BlankIsNotEmpty",
     kInhabitants,
     {" ", "1", "1", "1", "1"},
     "' ' is not a valid integer value",
     {}},
    {"DecimalEntry",
     kInhabitants,
     {"1", "1,5", "0", "0", "0"},
     "'1,5' is not a valid integer value",
     {{"Ed_Pio", "1"}}},
    {"AboveLargestInhabitants",
     kInhabitants,
     {"0", "0", "0", "0", "2147483648"},
     "'2147483648' is not a valid integer value",
     {{"Ed_Pio", "0"}, {"Ed_Sie", "0"}, {"Ed_Bue", "0"}, {"Ed_Kau", "0"}}},
    {"HousesOverflowFirstTier", kHouses, {"300000000", "0", "0", "0", "0"}, kOverflow, {}},
    {"HousesOverflowThirdTier",
     kHouses,
     {"1", "1", "107374183", "0", ""},
     kOverflow,
     {{"Ed_Pio", "8"}, {"Ed_Sie", "13"}, {"Ed_ari", "0"}}},
    {"NegativeHousesOverflow", kHouses, {"-268435457", "0", "0", "0", "0"}, kOverflow, {}},
    {"OverflowBeforeLaterInvalidEntry",
     kHouses,
     {"300000000", "0", "abc", "0", "0"},
     kOverflow,
     {}},
    {"InvalidEntryBeforeLaterOverflow",
     kHouses,
     {"abc", "0", "300000000", "0", "0"},
     "'abc' is not a valid integer value",
     {}},
    // Sums run left to right: P + S leaves the range although P + S + B would not.
    {"FoodSumOverflow",
     kInhabitants,
     {"2147483647", "1", "-1", "0", "0"},
     kOverflow,
     {{"Ed_Pio", "2147483647"},
      {"Ed_Sie", "1"},
      {"Ed_Bue", "-1"},
      {"Ed_Kau", "0"},
      {"Ed_ari", "0"},
      {"Lb_Pioniere", "2147483647"},
      {"Lb_Siedler", "1"},
      {"Lb_Buerger", "-1"},
      {"Lb_Kaufis", "0"},
      {"Lb_Aris", "0"}}},
    // Food and cloth fit; alcohol's S + B does not.
    {"AlcoholSumOverflow",
     kInhabitants,
     {"-1000", "2147483000", "1000", "0", "0"},
     kOverflow,
     {{"Ed_Pio", "-1000"},
      {"Ed_Sie", "2147483000"},
      {"Ed_Bue", "1000"},
      {"Ed_Kau", "0"},
      {"Ed_ari", "0"},
      {"Lb_Pioniere", "-1000"},
      {"Lb_Siedler", "2147483000"},
      {"Lb_Buerger", "1000"},
      {"Lb_Kaufis", "0"},
      {"Lb_Aris", "0"},
      {"Ed_Nahrung", "17179864"},
      {"Ed_Stoffe", "10737415"}}},
};

class MainCalculationFailureTest
    : public ::testing::TestWithParam<std::tuple<FailureRow, Separator>>
{
};

TEST_P(MainCalculationFailureTest, StopsWhereItFails)
{
    const auto& [row, separator] = GetParam();
    Use(separator);
    ResultSheet sheet;
    // A new sheet holds 0, which would look like a calculated 0. The text "alt" can't come from a
    // calculation, so it tells an untouched field from a written one.
    for (const std::string& field : MainOutputFields())
        sheet.setText(field, "alt");
    sheet.setChoice(kPopulationModeChoice, row.mode);
    for (int k = 0; k < kTierCount; ++k) {
        sheet.setText(kTiers[static_cast<size_t>(k)].entryField,
                      ForSeparator(row.entries[static_cast<size_t>(k)], separator));
    }

    // The exception is caught inside ThrownBy, so the sheet can still be examined in the state the
    // failure left it in.
    const Thrown thrown = ThrownBy([&] { RunMainCalculation(sheet); });

    EXPECT_EQ(thrown.message, ForSeparator(row.message, separator));
    // This compares pointers and works because the overflow rows store kOverflow itself. It checks
    // the type of the exception, which the message alone would not prove.
    EXPECT_EQ(thrown.overflow, row.message == kOverflow);
    // Checks both directions: the listed fields must have been written before the failure, and the
    // others must not have been touched.
    ExpectFields(sheet, MainOutputFields(), row.written, "alt", separator);
}

INSTANTIATE_TEST_SUITE_P(Rows, MainCalculationFailureTest,
                         Combine(ValuesIn(kFailureRows), kBothSeparators), RowAndSeparatorName{});

// --------------------------------------------------------------- buildings

struct BuildingsRow {
    const char* name;
    // Goods left out keep the 0 of a new sheet. The texts use a comma and are converted before
    // they are entered.
    Fields consumption;
    Fields buildings; // every other building field shows 0
};

const BuildingsRow kBuildingsRows[] = {
    {"NothingConsumed", {}, {}},
    {"BreadAndCloth",
     {{"Ed_Nahrung", "0,64"}, {"Ed_Stoffe", "0,4"}},
     {{"Lb_Baecker", "1"},
      {"Label39", "2"},
      {"Label40", "4"},
      {"Lb_Fleischer", "1"},
      {"Label41", "2"},
      {"Lb_Fischer", "1"},
      {"Lb_webstube", "1"},
      {"Label42", "2"}}},
    // 12 / 6 is whole and stays; mills are two and grain farms four per bakery.
    {"TwelveTonsOfFood",
     {{"Ed_Nahrung", "12"}},
     {{"Lb_Baecker", "2"},
      {"Label39", "4"},
      {"Label40", "8"},
      {"Lb_Fleischer", "4"},
      {"Label41", "8"},
      {"Lb_Fischer", "12"}}},
    {"ThousandPerTier",
     {{"Ed_Nahrung", "40"},
      {"Ed_Stoffe", "23,5"},
      {"Ed_Alk", "18,25"},
      {"Ed_Tabak", "12"},
      {"Ed_Lampenoel", "6"},
      {"Ed_Pralinen", "6"},
      {"Ed_Parfum", "4"},
      {"Ed_Schmuck", "2,9"},
      {"Ed_Kolonial", "3,2"}},
     {{"Lb_Baecker", "7"},
      {"Label39", "14"},
      {"Label40", "28"},
      {"Lb_Fleischer", "14"},
      {"Label41", "28"},
      {"Lb_Fischer", "40"},
      {"Lb_webstube", "12"},
      {"Label42", "24"},
      {"Lb_brauerei", "10"},
      {"Label43", "20"},
      {"Lb_tabakverarbeiter", "4"},
      {"Label44", "8"},
      {"Lb_transiederei", "3"},
      {"Label45", "1"},
      {"Lb_konfiserie", "3"},
      {"Label46", "6"},
      {"Label47", "6"},
      {"Lb_parfuemerei", "2"},
      {"Label48", "1"},
      {"Label49", "2"},
      {"Label50", "4"},
      {"Lb_goldschmiede", "2"},
      {"Label51", "1"},
      {"Label52", "1"}}},
    // Each dependent row reads the rounded count the processing row wrote.
    {"DependentRowsReadTheRoundedCount",
     {{"Ed_Lampenoel", "12,2"},
      {"Ed_Pralinen", "0,2"},
      {"Ed_Parfum", "6,2"},
      {"Ed_Schmuck", "4,2"}},
     {{"Lb_transiederei", "7"},
      {"Label45", "3"},
      {"Lb_konfiserie", "1"},
      {"Label46", "2"},
      {"Label47", "2"},
      {"Lb_parfuemerei", "4"},
      {"Label48", "2"},
      {"Label49", "4"},
      {"Label50", "8"},
      {"Lb_goldschmiede", "3"},
      {"Label51", "2"},
      {"Label52", "2"}}},
    // Texts with more digits than the calculator writes are read as they stand.
    {"LongerSourceTexts",
     {{"Ed_Nahrung", "6,00000000000000001"}, {"Ed_Stoffe", "4,0000000000001"}},
     {{"Lb_Baecker", "1"},
      {"Label39", "2"},
      {"Label40", "4"},
      {"Lb_Fleischer", "2"},
      {"Label41", "4"},
      {"Lb_Fischer", "6"},
      {"Lb_webstube", "3"},
      {"Label42", "6"}}},
};

std::vector<std::string> BuildingFields()
{
    // Narrower than MainOutputFields, because this stage is run alone and the consumption fields
    // are its input here.
    std::vector<std::string> names;
    for (const auto& row : kBuildingRows)
        names.emplace_back(row.field);
    return names;
}

class BuildingsTest : public ::testing::TestWithParam<std::tuple<BuildingsRow, Separator>>
{
};

TEST_P(BuildingsTest, RoundsProcessingBuildingsUp)
{
    const auto& [row, separator] = GetParam();
    Use(separator);
    ResultSheet sheet;
    // The consumption is entered directly, which allows texts the main command would not produce,
    // such as one with 18 digits.
    for (const auto& [field, text] : row.consumption)
        sheet.setText(field, ForSeparator(text, separator));

    // Reads its input from the sheet and not from an earlier calculation, so it can run without
    // the main command.
    CalculateBuildings(sheet);

    ExpectFields(sheet, BuildingFields(), row.buildings, "0", separator);
}

INSTANTIATE_TEST_SUITE_P(Rows, BuildingsTest, Combine(ValuesIn(kBuildingsRows), kBothSeparators),
                         RowAndSeparatorName{});

// --------------------------------------------------------------------- tax

struct TaxRow {
    const char* name;
    // Whole numbers, so they are entered without converting a separator.
    std::array<const char*, kTierCount> inhabitants; // copy fields
    std::array<int, kTierCount> levels;              // 0 dunkelgrün, 1 hellgrün, 2 orange
    // The expected texts per tier, in the order of kTiers and written with a comma.
    std::array<const char*, kTierCount> taxes;
    const char* total;
};

// Each tier has a rate per level, readable from the rows with 1000 inhabitants: 660, 750 and 810
// mean 0.66, 0.75 and 0.81 for the first tier. HousesExampleHellgruen multiplies 91 by 0.97 to get
// 88.27, and its five taxes add up to 72 + 88.27 + 140 + 158.4 + 93.2 = 551.87. Negative
// inhabitants give negative taxes that lower the total: -66 + 7.5 = -58.5. The mixed row catches a
// level taken from the wrong tier.
const TaxRow kTaxRows[] = {
    {"HundredPioneers",
     {"100", "0", "0", "0", "0"},
     {0, 0, 0, 0, 0},
     {"66", "0", "0", "0", "0"},
     "66"},
    {"ThousandDunkelgruen",
     {"1000", "1000", "1000", "1000", "1000"},
     {0, 0, 0, 0, 0},
     {"660", "870", "1220", "1500", "2230"},
     "6480"},
    {"ThousandHellgruen",
     {"1000", "1000", "1000", "1000", "1000"},
     {1, 1, 1, 1, 1},
     {"750", "970", "1400", "1760", "2330"},
     "7210"},
    {"ThousandOrange",
     {"1000", "1000", "1000", "1000", "1000"},
     {2, 2, 2, 2, 2},
     {"810", "1090", "1530", "2000", "2500"},
     "7930"},
    {"ThousandMixedLevels",
     {"1000", "1000", "1000", "1000", "1000"},
     {0, 1, 2, 0, 1},
     {"660", "970", "1530", "1500", "2330"},
     "6990"},
    {"HousesExampleHellgruen",
     {"96", "91", "100", "90", "40"},
     {1, 1, 1, 1, 1},
     {"72", "88,27", "140", "158,4", "93,2"},
     "551,87"},
    // The total adds the texts just written, not the unrounded products.
    {"TotalAddsTheShownTexts",
     {"3201", "-969457", "1466", "643314", "669"},
     {1, 2, 0, 1, 1},
     {"2400,75", "-1056708,13", "1788,52", "1132232,64", "1558,77"},
     "81272,55"},
    {"NegativeInhabitants",
     {"-100", "0", "0", "0", "3"},
     {0, 0, 0, 0, 2},
     {"-66", "0", "0", "0", "7,5"},
     "-58,5"},
    {"LargestInhabitants",
     {"2147483647", "0", "0", "0", "-2147483648"},
     {2, 0, 0, 0, 2},
     {"1739461754,07", "0", "0", "0", "-5368709120"},
     "-3629247365,93"},
};

class TaxTest : public ::testing::TestWithParam<std::tuple<TaxRow, Separator>>
{
};

TEST_P(TaxTest, TaxesPerTierAndTotal)
{
    const auto& [row, separator] = GetParam();
    Use(separator);
    ResultSheet sheet;
    for (size_t k = 0; k < kTiers.size(); ++k) {
        // The tax is based on the copy fields, so the working fields and the entries are left
        // alone here. This is what lets a tax command run on the last complete result.
        sheet.setText(kTiers[k].copyField, row.inhabitants[k]);
        sheet.setChoice(kTiers[k].taxLevelChoice, row.levels[k]);
    }

    CalculateTax(sheet);

    // The separate expectations name the tier at fault; a wrong total with five correct taxes
    // points to the summing.
    for (size_t k = 0; k < kTiers.size(); ++k)
        EXPECT_EQ(sheet.text(kTiers[k].taxField), ForSeparator(row.taxes[k], separator))
            << kTiers[k].name;
    EXPECT_EQ(sheet.text(kTaxTotalField), ForSeparator(row.total, separator));
}

INSTANTIATE_TEST_SUITE_P(Rows, TaxTest, Combine(ValuesIn(kTaxRows), kBothSeparators),
                         RowAndSeparatorName{});

// --------------------------------------------------------------- materials

struct MaterialsRow {
    const char* name;
    std::vector<int> ticked; // check box numbers 1..8
    // Fields of the result sheet, not of the expansion sheet. Those left out hold 0, and a ticked
    // chain with a count of 0 adds nothing.
    Fields chains;           // main window fields
    // Kept as text like the other entries, because hexadecimal and signed forms and leading spaces
    // are accepted here too.
    const char* islands;
    const char* marketHouses;
    std::array<const char*, 4> materials; // wood, tools, bricks, marble
};

// The same counts that the ThousandPerTier row of the main command expects. They are repeated by
// hand so that the materials can be tested without running that command; if the counts there
// change, these have to follow.
const Fields kThousandPerTierChains{{"Lb_Baecker", "7"},   {"Lb_webstube", "12"},
                                    {"Lb_brauerei", "10"}, {"Lb_tabakverarbeiter", "4"},
                                    {"Label45", "1"},      {"Lb_konfiserie", "3"},
                                    {"Label48", "1"},      {"Label51", "1"}};

// One island costs 6 wood and 4 tools, one market house 5 wood and 3 tools, so 2 islands and 3
// market houses need 12 + 15 = 27 wood and 8 + 9 = 17 tools. A bakery adds 27 wood, 23 tools and
// 26 bricks, which makes 33, 27 and 26 with one island. At the upper limit 357913941 * 6 =
// 2147483646 still fits, one below the largest 32-bit integer. Negative counts are not rejected
// and subtract.
const MaterialsRow kMaterialsRows[] = {
    {"NothingTicked", {}, kThousandPerTierChains, "1", "0", {"6", "4", "0", "0"}},
    {"NoIslandsNoMarketHouses", {}, {}, "0", "0", {"0", "0", "0", "0"}},
    {"OneBakery", {1}, {{"Lb_Baecker", "1"}}, "1", "0", {"33", "27", "26", "0"}},
    {"EverythingAfterThousandPerTier",
     {1, 2, 3, 4, 5, 6, 7, 8},
     kThousandPerTierChains,
     "1",
     "0",
     {"698", "579", "566", "12"}},
    {"MarketHouses", {}, {}, "2", "3", {"27", "17", "0", "0"}},
    // Lamp oil counts its whalers (Label45), perfume its whalers (Label48),
    // jewellery its gold mines (Label51); the neighbouring fields must not count.
    {"LampOilCountsItsWhalers",
     {5},
     {{"Label45", "2"}, {"Label48", "5"}, {"Lb_transiederei", "9"}},
     "1",
     "0",
     {"40", "44", "56", "0"}},
    {"PerfumeCountsItsWhalers",
     {7},
     {{"Label48", "2"}, {"Label45", "5"}, {"Lb_parfuemerei", "9"}},
     "1",
     "0",
     {"100", "134", "156", "12"}},
    {"JewelleryCountsGoldMines",
     {8},
     {{"Label51", "3"}, {"Label52", "7"}, {"Lb_goldschmiede", "9"}},
     "1",
     "0",
     {"120", "82", "78", "18"}},
    {"UntickedChainsDoNotCount", {2}, kThousandPerTierChains, "0", "0", {"132", "72", "0", "0"}},
    {"NegativeEntries", {}, {}, "-1", "-2", {"-16", "-10", "0", "0"}},
    {"HexadecimalAndSpaces", {}, {}, "  $A", "+0x2", {"70", "46", "0", "0"}},
    {"WoodAtTheUpperLimit", {}, {}, "357913941", "0", {"2147483646", "1431655764", "0", "0"}},
    {"NegativeChainCounts", {3}, {{"Lb_brauerei", "-2"}}, "0", "0", {"-28", "-24", "-26", "0"}},
};

class MaterialsTest : public ::testing::TestWithParam<std::tuple<MaterialsRow, Separator>>
{
};

TEST_P(MaterialsTest, AddsUpWoodToolsBricksMarble)
{
    const auto& [row, separator] = GetParam();
    Use(separator);
    ResultSheet main;
    // Counts are whole numbers and are entered unchanged, whichever separator is in use.
    for (const auto& [field, text] : row.chains)
        main.setText(field, text);
    ExpansionSheet expansion;
    // The numbers in |ticked| are joined to the control name, so they start at 1. Boxes not
    // mentioned stay at 0, the state of a new expansion sheet.
    for (int box : row.ticked)
        expansion.setChoice("CheckBox" + std::to_string(box), 1);
    expansion.setText(kIslandsField, row.islands);
    expansion.setText(kMarketHousesField, row.marketHouses);

    // The result sheet supplies the chain counts, the expansion sheet the ticks and the two
    // entries; the four results go to the expansion sheet.
    CalculateMaterials(main, expansion);

    // No separator conversion, as the materials are whole numbers. The expected values follow the
    // order of kMaterials.
    for (size_t m = 0; m < kMaterials.size(); ++m)
        EXPECT_EQ(expansion.text(kMaterials[m].field), row.materials[m]) << kMaterials[m].caption;
}

INSTANTIATE_TEST_SUITE_P(Rows, MaterialsTest, Combine(ValuesIn(kMaterialsRows), kBothSeparators),
                         RowAndSeparatorName{});

// Has no list of written fields, unlike FailureRow: this command either finishes or leaves all
// four results alone.
struct MaterialsFailureRow {
    const char* name;
    std::vector<int> ticked;
    Fields chains;
    const char* islands;
    const char* marketHouses;
    const char* message;
};

// The overflow rows lie close to the limit. 357913942 * 6 = 2147483652 is too large as a product.
// With one island less the product fits with 1 to spare, and the 5 wood of a market house push the
// sum over. 79536432 * 27 = 2147483664 overflows for one chain, while 79536431 * 27 = 2147483637
// fits and the 47 wood of a second chain do not. The last two rows fix the order: chains first,
// then the islands, then the market houses. An empty entry is an error here, whereas the main
// command takes it as 0.
const MaterialsFailureRow kMaterialsFailureRows[] = {
    {"EmptyIslands", {}, {}, "", "0", "'' is not a valid integer value"},
    {"InvalidMarketHouses", {}, {}, "1", "x", "'x' is not a valid integer value"},
    {"TrailingSpaceInIslands", {}, {}, "5 ", "0", "'5 ' is not a valid integer value"},
    {"DecimalIslands", {}, {}, "1,5", "0", "'1,5' is not a valid integer value"},
    {"IslandsProductOverflow", {}, {}, "357913942", "0", kOverflow},
    {"NegativeIslandsProductOverflow", {}, {}, "-357913942", "0", kOverflow},
    {"WoodSumOverflow", {}, {}, "357913941", "1", kOverflow},
    {"ChainProductOverflow", {1}, {{"Lb_Baecker", "79536432"}}, "0", "0", kOverflow},
    {"ChainSumOverflow",
     {1, 7},
     {{"Lb_Baecker", "79536431"}, {"Label48", "1"}},
     "0",
     "0",
     kOverflow},
    {"ChainOverflowBeforeInvalidEntry", {1}, {{"Lb_Baecker", "79536432"}}, "1", "x", kOverflow},
    {"InvalidIslandsBeforeMarketOverflow",
     {},
     {},
     "abc",
     "999999999",
     "'abc' is not a valid integer value"},
};

class MaterialsFailureTest
    : public ::testing::TestWithParam<std::tuple<MaterialsFailureRow, Separator>>
{
};

TEST_P(MaterialsFailureTest, LeavesTheResultsAsTheyWere)
{
    const auto& [row, separator] = GetParam();
    Use(separator);
    ResultSheet main;
    for (const auto& [field, text] : row.chains)
        main.setText(field, text);
    ExpansionSheet expansion;
    for (int box : row.ticked)
        expansion.setChoice("CheckBox" + std::to_string(box), 1);
    // Converted because one row enters 1,5; the market houses have no entry with a separator.
    expansion.setText(kIslandsField, ForSeparator(row.islands, separator));
    expansion.setText(kMarketHousesField, row.marketHouses);
    // Four different numbers, none of them a start text, so that a single overwritten field or two
    // swapped ones would be noticed.
    const std::array<const char*, 4> before{"11", "22", "33", "44"};
    for (size_t m = 0; m < kMaterials.size(); ++m)
        expansion.setText(kMaterials[m].field, before[m]);

    // The sheets are captured by reference, so the checks below see what the command did before it
    // threw.
    const Thrown thrown = ThrownBy([&] { CalculateMaterials(main, expansion); });

    EXPECT_EQ(thrown.message, ForSeparator(row.message, separator));
    EXPECT_EQ(thrown.overflow, row.message == kOverflow);
    // This holds also where the failure comes late, as in WoodSumOverflow, so the results may be
    // written only after the last sum has succeeded. Writing each material as soon as it is known
    // would break the test.
    for (size_t m = 0; m < kMaterials.size(); ++m)
        EXPECT_EQ(expansion.text(kMaterials[m].field), before[m]) << kMaterials[m].caption;
}

INSTANTIATE_TEST_SUITE_P(Rows, MaterialsFailureTest,
                         Combine(ValuesIn(kMaterialsFailureRows), kBothSeparators),
                         RowAndSeparatorName{});

// ------------------------------------------------- commands one after another

class Commands : public ::testing::Test
{
protected:
    // Runs before each test of this fixture. The expected texts below use the comma directly, and
    // the tests above may have left the point in use.
    void SetUp() override { SetDecimalSeparator(U','); }

    // Replaces all five entries and the mode but leaves the results in place, which is what makes
    // a second command on the same sheet possible.
    void Enter(int mode, std::array<const char*, kTierCount> entries)
    {
        sheet.setChoice(kPopulationModeChoice, mode);
        for (size_t k = 0; k < kTiers.size(); ++k)
            sheet.setText(kTiers[k].entryField, entries[k]);
    }

    void ChooseTaxLevel(int level)
    {
        for (const auto& tier : kTiers)
            sheet.setChoice(tier.taxLevelChoice, level);
    }

    // The tiers come first and the total last, so the array has kTierCount + 1 elements, and one
    // comparison covers a whole tax command.
    std::array<std::string, kTierCount + 1> Taxes() const
    {
        std::array<std::string, kTierCount + 1> t;
        for (size_t k = 0; k < kTiers.size(); ++k)
            t[k] = sheet.text(kTiers[k].taxField);
        t[kTierCount] = sheet.text(kTaxTotalField);
        return t;
    }

    // Shared by all commands of one test, as results travel from one to the next through its
    // texts. The framework builds a new fixture for each test, so nothing is carried over between
    // tests.
    ResultSheet sheet;
};

TEST_F(Commands, ThousandPerTierThroughTaxAndMaterials)
{
    Enter(kInhabitants, {"1000", "1000", "1000", "1000", "1000"});
    // Has to come before the tax and the materials: it fills the copy fields the tax reads and the
    // chain counts the materials read.
    RunMainCalculation(sheet);
    ChooseTaxLevel(0);
    CalculateTax(sheet);
    // With 1000 inhabitants per tier at level 0 the sum is 660 + 870 + 1220 + 1500 + 2230 = 6480.
    // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(Taxes(), (std::array<std::string, 6>{"660", "870", "1220", "1500", "2230", "6480"}));

    ExpansionSheet expansion;
    // Ticks the boxes by the names in the cost table instead of building them from numbers, so it
    // also covers chains added later.
    for (const auto& chain : kChainCosts)
        expansion.setChoice(chain.checkBox, 1);
    CalculateMaterials(sheet, expansion);
    // The same four numbers as in the row EverythingAfterThousandPerTier. Islands and market
    // houses are not entered here, so this relies on the start texts 1 and 0.
    EXPECT_EQ(expansion.text("Label1"), "698");
    EXPECT_EQ(expansion.text("Label2"), "579");
    EXPECT_EQ(expansion.text("Label3"), "566");
    EXPECT_EQ(expansion.text("Label4"), "12");
}

TEST_F(Commands, TaxAfterAFailedRunUsesThePreviousInhabitants)
{
    Enter(kHouses, {"12", "7", "5", "3", "1"});
    RunMainCalculation(sheet);
    Enter(kHouses, {"1", "1", "abc", "1", "1"});
    // By the time "abc" is read the first two working fields already hold 8 and 13, but the copy
    // fields have not been reached and still hold 96 and 91.
    EXPECT_THROW(RunMainCalculation(sheet), EConvertError);

    ChooseTaxLevel(1);
    CalculateTax(sheet);

    // The taxes of the first run: 96 * 0.75 = 72. Had the tax read the working fields, the first
    // tier would give 8 * 0.75 = 6 instead.
    EXPECT_EQ(Taxes(),
              (std::array<std::string, 6>{"72", "88,27", "140", "158,4", "93,2", "551,87"}));
}

TEST_F(Commands, MaterialsBeforeAnyMainCalculationCountNoChains)
{
    ExpansionSheet expansion;
    for (const auto& chain : kChainCosts)
        expansion.setChoice(chain.checkBox, 1);
    // All chains are ticked, but their counts are still the 0 of a new sheet, so what remains is
    // the cost of the one island preset in the expansion sheet: 6 wood and 4 tools.
    CalculateMaterials(sheet, expansion);
    EXPECT_EQ(expansion.text("Label1"), "6");
    EXPECT_EQ(expansion.text("Label2"), "4");
    EXPECT_EQ(expansion.text("Label3"), "0");
    EXPECT_EQ(expansion.text("Label4"), "0");
}

// The fields a window shows before the first command.
TEST(Sheets, StartTexts)
{
    const ResultSheet main;
    // Asks the sheet for its own field names, so text fields that no calculation table mentions
    // are covered too.
    for (const std::string& name : main.textNames())
        EXPECT_EQ(main.text(name), "0") << name;
    // Index 0 is the mode that reads the entries as houses.
    EXPECT_EQ(main.choice(kPopulationModeChoice), 0);
    const ExpansionSheet expansion;
    // The one text that does not start at 0. The materials tests that enter nothing depend on it.
    EXPECT_EQ(expansion.text(kIslandsField), "1");
    EXPECT_EQ(expansion.text(kMarketHousesField), "0");
    for (const auto& material : kMaterials)
        EXPECT_EQ(expansion.text(material.field), "0");
    for (const auto& chain : kChainCosts)
        EXPECT_EQ(expansion.choice(chain.checkBox), 0);
}

} // namespace
} // namespace velmora::test
