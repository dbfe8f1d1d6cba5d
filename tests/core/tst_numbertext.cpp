// The number texts, row by row: what FormatNumber writes, what ParseNumber
// and ParseInteger accept, how RoundUpCount decides on a count.

#include "casetable.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace velmora::test
{
namespace
{

using ::testing::Combine;
using ::testing::ValuesIn;

// ---------------------------------------------------------------- FormatNumber

struct FormatRow {
    const char* name;
    // A double literal brings in the double's own value, so 1.0 / 3 and Extended(1) / Extended(3)
    // are different inputs. Where the extra bits of the extended format matter, a row divides
    // Extended operands or gives the bits through X, sign and exponent first, then the
    // significand.
    Extended value;
    // Written with a comma. The test passes it through ForSeparator before comparing, so one row
    // serves both separators.
    const char* text;
};

// Rounding takes two steps, to 18 digits and then to 15, with halves going away from zero.
// 1.000000000000004995 first becomes 1.00000000000000500 and then 1,00000000000001, while
// 1.0000000000000049949 becomes 1.00000000000000499 and then 1. The notation is chosen after
// rounding: fixed runs from 0,0001 up to 999999999999999, so 999999999999999.5 carries into 1E15
// and 0.000099999999999999999 carries into 0,0001. Trailing zeros are dropped after the separator
// but kept before it, and negative zero loses its sign.
const FormatRow kFormatRows[] = {
    {"Zero", 0.0, "0"},
    {"NegativeZero", -0.0, "0"},
    {"EightTenths", 0.8, "0,8"},
    {"OneAndAHalf", 1.5, "1,5"},
    {"Hundred", 100, "100"},
    {"MillionsWithHalf", 1234567.5, "1234567,5"},
    {"NegativeHalf", -0.5, "-0,5"},
    {"SmallFixed", 0.000725, "0,000725"},
    {"SmallestFixed", 0.0001, "0,0001"},
    {"JustBelowSmallestFixed", 0.00009999, "9,999E-5"},
    {"CarryIntoSmallestFixed", X(0x3FF1, 0xD1B71758E2196495u),
     "0,0001"}, // 0.000099999999999999999L
    {"TenToMinusFive", 0.00001, "1E-5"},
    {"TinyNegative", -1e-300, "-1E-300"},
    {"OneThirdDouble", 1.0 / 3, "0,333333333333333"},
    {"OneThirdExtended", Extended(1) / Extended(3), "0,333333333333333"},
    {"TwoThirdsDouble", 2.0 / 3, "0,666666666666667"},
    {"TwoThirdsExtended", Extended(2) / Extended(3), "0,666666666666667"},
    {"TwentyTwoSevenths", Extended(22) / Extended(7), "3,14285714285714"},
    {"SumOfDoublesInExtended", static_cast<Extended>(0.1) + static_cast<Extended>(0.2), "0,3"},
    {"SumOfDoublesInDouble", 0.1 + 0.2, "0,3"},
    // The exact value is 0.66369813178455649982...: rounded to 18 digits first
    // it ends in ...556500 and then goes up.
    {"DoubleRoundingGoesUp", 0.6636981317845565, "0,663698131784557"},
    {"Digits4995FromThe16thGoUp", X(0x3FFF, 0x800000000000B3F7u),
     "1,00000000000001"},                                               // 1.000000000000004995L
    {"Digits4994FromThe16thStay", X(0x3FFF, 0x800000000000B3F6u), "1"}, // 1.0000000000000049949L
    {"Integer4995FromThe16thGoesUp", Extended::fromUint64(1234567890123454995u),
     "1,23456789012346E18"},
    {"Integer4994FromThe16thStays", Extended::fromUint64(1234567890123454994u),
     "1,23456789012345E18"},
    {"SixteenthDigitFiveGoesUp", 123456789012344.5, "123456789012345"},
    {"NegativeSixteenthDigitFiveGoesAway", -123456789012345.5, "-123456789012346"},
    {"FourteenDigitsAndAHalf", 100000000000000.5, "100000000000001"},
    {"CarryAddsAWholeDigit", X(0x402D, 0xB5E620F47FFFE666u),
     "100000000000000"},                                        // 99999999999999.95L
    {"CarryFromBelowOne", X(0x3FFE, 0xFFFFFFFFFFFFFC66u), "1"}, // 0.99999999999999995L
    {"DoubleJustAboveOne", 1.0000000000000002, "1"},
    {"DoubleJustBelowOne", 0.99999999999999989, "1"},
    {"ExtendedJustAboveOne", X(0x3FFF, 0x8000000000000001u), "1"},
    {"ExtendedJustBelowOne", X(0x3FFE, 0xFFFFFFFFFFFFFFFFu), "1"},
    {"FifteenNines", 999999999999999.0, "999999999999999"},
    {"FifteenNinesAndAHalf", 999999999999999.5, "1E15"},
    {"TenToFifteen", 1e15, "1E15"},
    {"NegativeTenToFifteen", -1e15, "-1E15"},
    {"TenToFourteenFilledWithZeros", 1e14, "100000000000000"},
    {"TenToTwenty", 1e20, "1E20"},
    {"ScientificWithFraction", 1.5e20, "1,5E20"},
    {"NegativeScientificSmall", -2.5e-7, "-2,5E-7"},
    {"LargestExtended", X(0x7FFE, 0xFFFFFFFFFFFFFFFFu), "1,18973149535723E4932"},
    {"SmallestNormalExtended", X(0x0001, 0x8000000000000000u), "3,36210314311209E-4932"},
    {"SmallestSubnormalExtended", X(0x0000, 1), "3,64519953188247E-4951"},
    {"Infinity", Infinity(), "INF"},
    {"NegativeInfinity", -Infinity(), "-INF"},
    {"NotANumber", NotANumber(), "NAN"},
};

class FormatNumberTest : public ::testing::TestWithParam<std::tuple<FormatRow, Separator>>
{
};

TEST_P(FormatNumberTest, WritesTheText)
{
    const auto& [row, separator] = GetParam();
    // Has to come before FormatNumber, which takes the separator that is current at the moment of
    // the call.
    Use(separator);
    EXPECT_EQ(FormatNumber(row.value), ForSeparator(row.text, separator));
}

// Combine pairs each row with each separator, so a new row is tested under both without further
// code.
INSTANTIATE_TEST_SUITE_P(Rows, FormatNumberTest, Combine(ValuesIn(kFormatRows), kBothSeparators),
                         RowAndSeparatorName{});

// --------------------------------------------------------------- FormatInteger

struct IntegerTextRow {
    const char* name;
    std::int32_t value;
    const char* text;
};

// The smallest value has no positive counterpart in 32 bits: its magnitude, 2147483648, is one
// above the largest value, so code that negates first and then writes digits would overflow on
// this row.
const IntegerTextRow kFormatIntegerRows[] = {
    {"Zero", 0, "0"},
    {"Seven", 7, "7"},
    {"NegativeSixteen", -16, "-16"},
    {"Largest", std::numeric_limits<std::int32_t>::max(), "2147483647"},
    {"Smallest", std::numeric_limits<std::int32_t>::min(), "-2147483648"},
};

class FormatIntegerTest : public ::testing::TestWithParam<IntegerTextRow>
{
};

TEST_P(FormatIntegerTest, WritesDigitsOnly)
{
    // Set here so that the result does not depend on the separator an earlier test left behind.
    SetDecimalSeparator(U',');
    EXPECT_EQ(FormatInteger(GetParam().value), GetParam().text);
}

// gtest builds the test's name from this string, so names must be unique within the table and hold
// just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, FormatIntegerTest, ValuesIn(kFormatIntegerRows),
                         [](const auto& row) { return std::string(row.param.name); });

// ----------------------------------------------------------------- ParseNumber

struct ParseRow {
    const char* name;
    const char* text;
    // Given as bits through X where the nearest extended value is not a double. A plain 0.0015
    // would carry the double's rounding error and differ from the value read from 1,5e-3.
    Extended value;
};

// Digits may be missing on either side of the separator, or on both, which reads as 0. An exponent
// letter without digits counts as exponent 0, so 1E is 1. Leading zeros of an exponent do not use
// up its range: 1E0000000000000000005 is 100000. A result too small for the format reads as 0 and
// is no error, as 1E-4999 shows. Spaces are accepted before and after the number.
const ParseRow kParseNumberRows[] = {
    {"Integer", "12", 12},
    {"Fraction", "1,5", 1.5},
    {"SpacesAround", "   12,25  ", 12.25},
    {"PlusSign", "+7", 7},
    {"MinusSign", "-0,000725", X(0xBFF4, 0xBE0DED288CE703B0u)}, // -0.000725L
    {"LeadingZeros", "007", 7},
    {"LoneSeparator", ",", 0},
    {"MinusSeparator", "-,", 0},
    {"SeparatorFirst", ",5", 0.5},
    {"SeparatorLast", "5,", 5},
    {"ExponentWithoutDigits", "1E", 1},
    {"ExponentSignWithoutDigits", "1e-", 1},
    {"LowerCaseExponent", "1,5e-3", X(0x3FF5, 0xC49BA5E353F7CED9u)}, // 0.0015L
    {"PositiveExponent", "2,5E+3", 2500},
    {"SeparatorAndEmptyExponent", ",E", 0},
    {"ExponentLeadingZeros", "1E0000000000000000005", 100000},
    {"ExponentOfFourNinetyNine", "1E0499", X(0x4678, 0xC7C265EA160544ACu)}, // 1e499L
    {"ExponentOfFiveHundred", "1E500", X(0x467B, 0xF9B2FF649B8695D7u)},     // 1e500L
    {"LargeExponentNegative", "1E-4931", X(0x0002, 0xBE5B66ECBCE0B7B1u)},   // 1e-4931L
    {"ExponentOfFourNineNineNine", "0E4999", 0},
    {"UnderflowReadsAsZero", "1E-4999", 0},
    {"NearTheLargest", "1,18973149535723E4932",
     X(0x7FFE, 0xFFFFFFFFFFFF9518u)}, // 1.18973149535723E4932L
    {"TwentyDigitsBelowTwoToThe64", "12345678901234567890",
     Extended::fromUint64(12345678901234567890u)},
    {"ThirtyDigits", "123456789012345678901234567890", X(0x405F, 0xC77487FB61B9F077u)},
    {"TinyBeyondExactPowers", "0,1E-30", X(0x3F98, 0x81CEB32C4B43FCF5u)},    // 1e-31L
    {"FormattedThird", "0,333333333333333", X(0x3FFD, 0xAAAAAAAAAAAA7AA1u)}, // 0.333333333333333L
    {"NineteenDigits", "9999999999999999999", Extended::fromUint64(9999999999999999999u)},
    {"NineteenDigitsFraction", "0,1234567890123456789",
     X(0x3FFB, 0xFCD6E9BA37B2F8E2u)}, // 0.1234567890123456789L
};

class ParseNumberTest : public ::testing::TestWithParam<std::tuple<ParseRow, Separator>>
{
};

TEST_P(ParseNumberTest, ReadsTheValue)
{
    const auto& [row, separator] = GetParam();
    Use(separator);
    // Compared without a tolerance, so a result that is off by one in the last bit of the
    // significand fails.
    EXPECT_EQ(ParseNumber(ForSeparator(row.text, separator)), row.value);
}

INSTANTIATE_TEST_SUITE_P(Rows, ParseNumberTest,
                         Combine(ValuesIn(kParseNumberRows), kBothSeparators),
                         RowAndSeparatorName{});

// Shared by the number and the integer tables. A row needs no expected message, because the tests
// build it from the text itself.
struct InvalidRow {
    const char* name;
    // A C string ends at its first NUL, so a text with a NUL inside cannot be a row here.
    const char* text;
};

// The exponent has a limit of its own, 4999, apart from the range of the result: 1E-4999 reads as
// 0 but 1E-5000 is refused, and 0E49999 is refused although its value would be 0. Overflow is an
// error, unlike underflow. 1,18973149535723E4932 still reads, while one more in its last digit
// lies above the largest extended value. INF, -INF and NAN are refused although FormatNumber
// writes them, so those values do not survive a round trip.
const InvalidRow kInvalidNumberRows[] = {
    {"Empty", ""},
    {"SpacesOnly", "   "},
    {"PlusAlone", "+"},
    {"MinusAlone", "-"},
    {"ExponentWithoutMantissa", "E5"},
    {"SignedExponentWithoutMantissa", "-e5"},
    {"OtherSeparator", "1.5"},
    {"TwoSeparators", "1,5,3"},
    {"ThousandsSeparator", "1.000,5"},
    {"SpaceInside", "1 2"},
    {"SpaceAfterSign", "- 1"},
    {"SpaceAfterExponent", "1E 5"},
    {"Tab", "\t1"},
    {"TrailingNewline", "1\n"},
    {"TrailingTab", "1\t"},
    {"NoBreakSpace", "1\xc2\xa0"},
    {"TwoSigns", "+-1"},
    {"TrailingSign", "1-"},
    {"TwoExponents", "1e5e5"},
    {"Letters", "12a"},
    {"Hexadecimal", "$10"},
    {"Infinity", "INF"},
    {"NegativeInfinity", "-INF"},
    {"LowerCaseInfinity", "inf"},
    {"NotANumber", "NAN"},
    {"ExponentDigitLeftOver", "1E5000"},
    {"NegativeExponentDigitLeftOver", "1E-5000"},
    {"ExponentDigitsAfterZeros", "1E00005000"},
    {"OverflowsTheExtendedFormat", "1E4933"},
    {"OverflowsJustAboveTheLargest", "1,18973149535724E4932"},
    {"NegativeOverflow", "-2E4932"},
    {"ExponentDigitLeftOverOnZero", "0E49999"},
};

class ParseNumberInvalidTest : public ::testing::TestWithParam<std::tuple<InvalidRow, Separator>>
{
};

TEST_P(ParseNumberInvalidTest, QuotesTheWholeText)
{
    const auto& [row, separator] = GetParam();
    Use(separator);
    // Kept in a variable because the call and the expected message must use the same text, after
    // the separator has been adapted. For the row 1.5 to stay invalid under the point,
    // ForSeparator has to turn its point into a comma as well.
    const std::string text = ForSeparator(row.text, separator);
    // The text is quoted untrimmed: for the row of three spaces, the message has three spaces
    // between its quotes.
    EXPECT_EQ(ConvertErrorOf([&] { ParseNumber(text); }),
              "'" + text + "' is not a valid floating point value");
}

INSTANTIATE_TEST_SUITE_P(Rows, ParseNumberInvalidTest,
                         Combine(ValuesIn(kInvalidNumberRows), kBothSeparators),
                         RowAndSeparatorName{});

// ---------------------------------------------------------------- ParseInteger

struct IntegerRow {
    const char* name;
    const char* text;
    std::int32_t value;
};

// Hexadecimal texts are read as a 32-bit pattern and the sign is applied afterwards. $FFFFFFFF is
// therefore -1 and -$FFFFFFFF is 1, while negating $80000000 wraps round to the same smallest
// value. Leading zeros do not count towards the eight digits allowed. Decimal texts get no such
// wrapping, and -2147483648 must be accepted although its digits alone are out of range.
const IntegerRow kParseIntegerRows[] = {
    {"Zero", "0", 0},
    {"LeadingSpaces", "   42", 42},
    {"PlusSign", "+7", 7},
    {"MinusZero", "-0", 0},
    {"LeadingZeros", "007", 7},
    {"ManyLeadingZeros", "000000000002147483647", 2147483647},
    {"Largest", "2147483647", 2147483647},
    {"Smallest", "-2147483648", std::numeric_limits<std::int32_t>::min()},
    {"Dollar", "$1F", 31},
    {"LowerX", "x1F", 31},
    {"UpperX", "X1f", 31},
    {"ZeroLowerX", "0x1f", 31},
    {"ZeroUpperX", "0X1F", 31},
    {"NegativeDollar", "-$10", -16},
    {"PlusDollar", "+$10", 16},
    {"SpacesBeforeHex", "  -0x10", -16},
    {"AllBitsSet", "$FFFFFFFF", -1},
    {"NegatedAllBitsSet", "-$FFFFFFFF", 1},
    {"HexLargest", "$7FFFFFFF", 2147483647},
    {"HexSmallest", "$80000000", std::numeric_limits<std::int32_t>::min()},
    {"NegatedHexSmallest", "-$80000000", std::numeric_limits<std::int32_t>::min()},
    {"HexLeadingZerosDoNotCount", "$00000000FFFFFFFF", -1},
    {"HexZero", "$0", 0},
};

class ParseIntegerTest : public ::testing::TestWithParam<std::tuple<IntegerRow, Separator>>
{
};

TEST_P(ParseIntegerTest, ReadsTheValue)
{
    const auto& [row, separator] = GetParam();
    Use(separator);
    // Passed without ForSeparator, as no valid integer text contains a separator. Running under
    // both settings shows that the setting has no influence.
    EXPECT_EQ(ParseInteger(row.text), row.value);
}

INSTANTIATE_TEST_SUITE_P(Rows, ParseIntegerTest,
                         Combine(ValuesIn(kParseIntegerRows), kBothSeparators),
                         RowAndSeparatorName{});

// Spaces are allowed in front but not behind, so "5 " fails here while ParseNumber accepts such a
// text. At most one zero may stand before the x: 0x1f reads, 00x1F does not. The digit limit
// applies after leading zeros, and 0x0123456789 still has nine digits left. In decimal, 2147483648
// is refused with or without a plus sign, as the extra value exists on the negative side alone.
const InvalidRow kInvalidIntegerRows[] = {
    {"Empty", ""},
    {"Space", " "},
    {"TrailingSpace", "5 "},
    {"SpaceAfterSign", "- 5"},
    {"PlusAlone", "+"},
    {"MinusAlone", "-"},
    {"TwoSigns", "+-5"},
    {"DollarAlone", "$"},
    {"XAlone", "x"},
    {"ZeroXAlone", "0x"},
    {"MinusDollarAlone", "-$"},
    {"SignAfterDollar", "$-5"},
    {"SpaceAfterDollar", "$ 1"},
    {"NotAHexDigit", "$1G"},
    {"NineHexDigits", "$100000000"},
    {"NineHexDigitsAfterZeros", "0x0123456789"},
    {"TwoZerosBeforeX", "00x1F"},
    {"HexWithoutPrefix", "FF"},
    {"JustAboveLargest", "2147483648"},
    {"PlusJustAboveLargest", "+2147483648"},
    {"JustBelowSmallest", "-2147483649"},
    {"TwentyDigits", "99999999999999999999"},
    {"DecimalSeparator", "1,0"},
    {"OtherSeparator", "1.0"},
    {"Exponent", "1E3"},
    {"Letters", "12a"},
    {"Word", "abc"},
    {"Tab", "\t5"},
    {"TrailingNewline", "5\n"},
};

class ParseIntegerInvalidTest : public ::testing::TestWithParam<std::tuple<InvalidRow, Separator>>
{
};

TEST_P(ParseIntegerInvalidTest, QuotesTheWholeText)
{
    const auto& [row, separator] = GetParam();
    Use(separator);
    const std::string text = ForSeparator(row.text, separator);
    // The result is dropped because the message of the EConvertError is what counts.
    EXPECT_EQ(ConvertErrorOf([&] { ParseInteger(text); }),
              "'" + text + "' is not a valid integer value");
}

INSTANTIATE_TEST_SUITE_P(Rows, ParseIntegerInvalidTest,
                         Combine(ValuesIn(kInvalidIntegerRows), kBothSeparators),
                         RowAndSeparatorName{});

// ---------------------------------------------------------------- RoundUpCount

struct RoundUpRow {
    const char* name;
    double value;
    double result;
};

const RoundUpRow kRoundUpRows[] = {
    {"Zero", 0, 0},
    {"Whole", 2, 2},
    {"Half", 2.5, 3},
    {"EightTenthsBySix", 0.8 / 6, 1},
    {"SmallFixed", 0.000725, 1},
    {"SmallestFixed", 0.0001, 1},
    {"JustAboveWholeKeepsItsValue", 2.0000000000000004, 2.0000000000000004},
    {"JustBelowWholeKeepsItsValue", 1.9999999999999998, 1.9999999999999998},
    {"JustAboveWholeByText", 3.0000000000001, 4},
    {"NegativeHalfUp", -2.5, -1},
    {"NegativeBelowOne", -0.5, 1},
    {"NegativeWhole", -3, -3},
    {"LastWholePartOfTheRange", 2147483646.5, 2147483647},
    {"LargestWholePartPlusOne", 2147483647.5, 2147483648.0},
    {"NegativeSmallestWholePart", -2147483648.5, -2147483647},
    {"FifteenNinesAndAHalfShowsAsWhole", 999999999999999.5, 999999999999999.5},
    // Scientific texts: below 1 the whole part is 0 and the count becomes 1;
    // from 1e15 on the text cannot show a fraction, so the value stays.
    {"ScientificTiny", 1e-5, 1},
    {"ScientificTinyWithFraction", 0.00009999, 1},
    {"ScientificNegativeRemainder", -3.4e-18, 1},
    {"ScientificLarge", 1e15, 1e15},
    {"ScientificLargeWithFraction", 1.5e20, 1.5e20},
    {"ScientificNegativeLarge", -3e15, -3e15},
};

class RoundUpCountTest : public ::testing::TestWithParam<std::tuple<RoundUpRow, Separator>>
{
};

TEST_P(RoundUpCountTest, ReturnsTheCount)
{
    const auto& [row, separator] = GetParam();
    Use(separator);
    // Exact equality matters for the rows that keep their value: 1.9999999999999998 must not come
    // back as 2.
    EXPECT_EQ(RoundUpCount(row.value), row.result);
}

INSTANTIATE_TEST_SUITE_P(Rows, RoundUpCountTest, Combine(ValuesIn(kRoundUpRows), kBothSeparators),
                         RowAndSeparatorName{});

struct RoundUpErrorRow {
    const char* name;
    double value;
    // The part of the text before the separator, so it needs no ForSeparator.
    const char* wholePart;
};

// These texts show a fraction, so their whole part has to fit a 32-bit integer. The limits lie
// right beside rows that succeed: 2147483647.5 passes and 2147483648.5 fails, -2147483648.5 passes
// and -2147483649.5 fails. A larger value without a visible fraction, such as 1e15, is returned
// unchanged and raises no error.
const RoundUpErrorRow kRoundUpErrorRows[] = {
    {"WholePartAboveRange", 2147483648.5, "2147483648"},
    {"WholePartBelowRange", -2147483649.5, "-2147483649"},
    {"LargeFixed", 123456789012.25, "123456789012"},
};

class RoundUpCountErrorTest
    : public ::testing::TestWithParam<std::tuple<RoundUpErrorRow, Separator>>
{
};

TEST_P(RoundUpCountErrorTest, QuotesTheWholePart)
{
    // No structured binding: clang 14 cannot capture one in the lambda.
    const RoundUpErrorRow& row = std::get<0>(GetParam());
    Use(std::get<1>(GetParam()));
    // The wording is that of ParseInteger, and the quotes hold the whole part alone, not the full
    // number.
    EXPECT_EQ(ConvertErrorOf([&] { RoundUpCount(row.value); }),
              std::string("'") + row.wholePart + "' is not a valid integer value");
}

INSTANTIATE_TEST_SUITE_P(Rows, RoundUpCountErrorTest,
                         Combine(ValuesIn(kRoundUpErrorRows), kBothSeparators),
                         RowAndSeparatorName{});

// ------------------------------------------------------------ the separator

TEST(DecimalSeparator, EveryCallUsesTheCurrentOne)
{
    SetDecimalSeparator(U',');
    const std::string written = FormatNumber(2.25);
    EXPECT_EQ(written, "2,25");
    // 2.25 is exact in binary, so the comparison depends on the separator and not on rounding.
    EXPECT_EQ(ParseNumber(written), Extended(2.25));

    SetDecimalSeparator(U'.');
    EXPECT_EQ(DecimalSeparator(), ".");
    EXPECT_EQ(FormatNumber(2.25), "2.25");
    // A text written before the change keeps its comma and no longer reads.
    EXPECT_EQ(ConvertErrorOf([&] { ParseNumber(written); }),
              "'2,25' is not a valid floating point value");
    // The fraction must now be found behind a point: 2.25 has the whole part 2 and gives 3. A
    // search for the old comma would find no fraction and return 2.25.
    EXPECT_EQ(RoundUpCount(2.25), 3);
}

} // namespace
} // namespace velmora::test
