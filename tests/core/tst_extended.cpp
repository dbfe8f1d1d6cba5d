// The Extended type on its own, on whichever backend this build has: the
// results of every operation the core uses, given as x87 bit patterns that an
// x87 computed. A machine whose arithmetic differs in a single bit (another
// long double, a rounding precision other than 64 bits, a slip in the
// emulation) fails here with the operation named.

#include "casetable.h"

#include <cstdint>
#include <limits>
#include <sstream>

namespace velmora::test
{
namespace
{

using ::testing::ValuesIn;

// std::bit_cast without <bit>: emscripten 3.1.6's libc++ (13) lacks it; GCC
// and clang both have the built-in it is made of.
template <class To, class From>
constexpr To BitCast(const From& from)
{
    // The built-in copies the object's bytes and can run in a constant expression. It compiles
    // only when both types have the same size and are trivially copyable, so a double pairs with a
    // 64-bit integer.
    return __builtin_bit_cast(To, from);
}

::testing::AssertionResult HasBits(Extended value, bits::Bits expected)
{
    // The two fields are compared instead of using ==, because == takes +0 and -0 as equal and no
    // NaN as equal to itself. Here a zero of the wrong sign fails, and a NaN passes when its sign
    // and payload match.
    if (value.signExponent() == expected.signExponent &&
        value.significand() == expected.significand)
        return ::testing::AssertionSuccess();
    // PrintTo writes to a stream pointer, so the text is gathered here first and then joined to
    // the failure message.
    std::ostringstream shown;
    PrintTo(value, &shown);
    return ::testing::AssertionFailure() << "got " << shown.str();
}

enum class Op { Add, Subtract, Multiply, Divide };

// One case: a op b must give result, bit for bit. In the first field of bits::Bits the top bit is
// the sign and the low 15 bits are the exponent, biased by 0x3FFF. The second holds the 64-bit
// significand with its leading 1 stored. So {0x4000, 0xC000000000000000} is 1.5 * 2 = 3.
struct ArithmeticRow {
    const char* name;
    bits::Bits a;
    Op op;
    bits::Bits b;
    bits::Bits result;
};

// The last place of 1 is worth 2^-63, so exponent 0x3FBF (2^-64) is half of it: adding that to 1
// is a tie and stays at the even 1, while 1.5 * 2^-64 rounds up. Exponent 0 has the same scale as
// exponent 1 but no leading 1, in units of 2^-16445: 3 units / 2 = 1.5 goes to 2, 1 / 2 goes to 0,
// and 3 / 4 goes to 1. Invalid operations expect the x87 default NaN, whose sign bit is set.
const ArithmeticRow kArithmeticRows[] = {
    {"OneThird",
     {0x3FFF, 0x8000000000000000u},
     Op::Divide,
     {0x4000, 0xC000000000000000u},
     {0x3FFD, 0xAAAAAAAAAAAAAAABu}},
    {"TwoThirds",
     {0x4000, 0x8000000000000000u},
     Op::Divide,
     {0x4000, 0xC000000000000000u},
     {0x3FFE, 0xAAAAAAAAAAAAAAABu}},
    {"TenthsOfDoubles",
     {0x3FFB, 0xCCCCCCCCCCCCD000u},
     Op::Add,
     {0x3FFC, 0xCCCCCCCCCCCCD000u},
     {0x3FFD, 0x9999999999999C00u}},
    {"TieGoesToEven",
     {0x3FFF, 0x8000000000000000u},
     Op::Add,
     {0x3FBF, 0x8000000000000000u},
     {0x3FFF, 0x8000000000000000u}},
    {"AboveTieGoesUp",
     {0x3FFF, 0x8000000000000000u},
     Op::Add,
     {0x3FBF, 0xC000000000000000u},
     {0x3FFF, 0x8000000000000001u}},
    {"TieToEvenUp",
     {0x3FFF, 0x8000000000000001u},
     Op::Add,
     {0x3FBF, 0x8000000000000000u},
     {0x3FFF, 0x8000000000000002u}},
    {"Cancellation",
     {0x3FFF, 0x8000000000000001u},
     Op::Subtract,
     {0x3FFF, 0x8000000000000000u},
     {0x3FC0, 0x8000000000000000u}},
    {"OverflowToInfinity",
     {0x7FFE, 0xFFFFFFFFFFFFFFFFu},
     Op::Multiply,
     {0x4000, 0x8000000000000000u},
     {0x7FFF, 0x8000000000000000u}},
    {"NegativeOverflow",
     {0x7FFE, 0xFFFFFFFFFFFFFFFFu},
     Op::Multiply,
     {0xC000, 0x8000000000000000u},
     {0xFFFF, 0x8000000000000000u}},
    {"NormalToSubnormal",
     {0x0001, 0x8000000000000000u},
     Op::Divide,
     {0x4000, 0x8000000000000000u},
     {0x0000, 0x4000000000000000u}},
    {"SubnormalRoundsToEven",
     {0x0000, 0x0000000000000003u},
     Op::Divide,
     {0x4000, 0x8000000000000000u},
     {0x0000, 0x0000000000000002u}},
    {"HalfTheSmallestIsZero",
     {0x0000, 0x0000000000000001u},
     Op::Divide,
     {0x4000, 0x8000000000000000u},
     {0x0000, 0x0000000000000000u}},
    {"ThreeQuartersOfSmallest",
     {0x0000, 0x0000000000000003u},
     Op::Divide,
     {0x4001, 0x8000000000000000u},
     {0x0000, 0x0000000000000001u}},
    {"SubnormalProduct",
     {0x2000, 0xC000000000000001u},
     Op::Multiply,
     {0x1FC0, 0xF000000000000003u},
     {0x0000, 0x0000000000000001u}},
    {"SubnormalSumBecomesNormal",
     {0x0000, 0x7FFFFFFFFFFFFFFFu},
     Op::Add,
     {0x0000, 0x0000000000000001u},
     {0x0001, 0x8000000000000000u}},
    {"LargeQuotient",
     {0x7000, 0xFFFFFFFFFFFFFFFFu},
     Op::Divide,
     {0x0F00, 0x8000000000000001u},
     {0x7FFF, 0x8000000000000000u}},
    {"InfinityMinusInfinity",
     {0x7FFF, 0x8000000000000000u},
     Op::Subtract,
     {0x7FFF, 0x8000000000000000u},
     {0xFFFF, 0xC000000000000000u}},
    {"ZeroByZero",
     {0x0000, 0x0000000000000000u},
     Op::Divide,
     {0x0000, 0x0000000000000000u},
     {0xFFFF, 0xC000000000000000u}},
    {"OneByZero",
     {0x3FFF, 0x8000000000000000u},
     Op::Divide,
     {0x0000, 0x0000000000000000u},
     {0x7FFF, 0x8000000000000000u}},
    {"MinusOneByZero",
     {0xBFFF, 0x8000000000000000u},
     Op::Divide,
     {0x0000, 0x0000000000000000u},
     {0xFFFF, 0x8000000000000000u}},
    {"OneByNegativeZero",
     {0x3FFF, 0x8000000000000000u},
     Op::Divide,
     {0x8000, 0x0000000000000000u},
     {0xFFFF, 0x8000000000000000u}},
    {"NegativeZeros",
     {0x8000, 0x0000000000000000u},
     Op::Add,
     {0x8000, 0x0000000000000000u},
     {0x8000, 0x0000000000000000u}},
    {"ZeroMinusZero",
     {0x0000, 0x0000000000000000u},
     Op::Subtract,
     {0x0000, 0x0000000000000000u},
     {0x0000, 0x0000000000000000u}},
    {"SelfMinusSelf",
     {0xC123, 0x8765432187654321u},
     Op::Subtract,
     {0xC123, 0x8765432187654321u},
     {0x0000, 0x0000000000000000u}},
    {"NegativeTimesZero",
     {0xC000, 0xC000000000000000u},
     Op::Multiply,
     {0x0000, 0x0000000000000000u},
     {0x8000, 0x0000000000000000u}},
    {"InfinityTimesZero",
     {0x7FFF, 0x8000000000000000u},
     Op::Multiply,
     {0x0000, 0x0000000000000000u},
     {0xFFFF, 0xC000000000000000u}},
    {"ExactProduct",
     {0x401E, 0xFFFFFFFF00000000u},
     Op::Multiply,
     {0x401E, 0xFFFFFFFF00000000u},
     {0x403E, 0xFFFFFFFE00000001u}},
};

// The fixture holds no state; it exists so that TEST_P can receive a row through GetParam().
class ExtendedArithmetic : public ::testing::TestWithParam<ArithmeticRow>
{
};

TEST_P(ExtendedArithmetic, GivesTheX87Bits)
{
    const ArithmeticRow& row = GetParam();
    const Extended a = Extended::fromBits(row.a);
    const Extended b = Extended::fromBits(row.b);
    Extended result;
    // The compound operators change their left operand, so they work on a copy and a stays intact
    // for the plain operator.
    Extended compound = a;
    // There is no default case. An Op added to the enum needs a case here, or compound would still
    // equal a when it is checked.
    switch (row.op) {
    case Op::Add:
        result = a + b;
        compound += b;
        break;
    case Op::Subtract:
        result = a - b;
        compound -= b;
        break;
    case Op::Multiply:
        result = a * b;
        compound *= b;
        break;
    case Op::Divide:
        result = a / b;
        compound /= b;
        break;
    }
    EXPECT_TRUE(HasBits(result, row.result));
    // Both forms are held to the same bits, so a compound operator that rounds differently from
    // its plain one is caught.
    EXPECT_TRUE(HasBits(compound, row.result));
}

// The row's name becomes the end of the test's name, so a failure points to its case. GoogleTest
// needs these names to be unique within the suite and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, ExtendedArithmetic, ValuesIn(kArithmeticRows),
                         [](const auto& row) { return std::string(row.param.name); });

// To double: one rounding to nearest even, to the double subnormals too.
struct ToDoubleRow {
    const char* name;
    bits::Bits value;
    // Kept as an integer so that the sign of zero and the last bit of a subnormal are part of the
    // expectation.
    std::uint64_t doubleBits;
};

// A normal double keeps 53 of the 64 significand bits, so the low 11 are rounded away and 0x400 is
// the halfway point. 0x...400 falls to the even 0x3FF0000000000000, 0x...401 goes up by one, and
// 0x...C00, one and a half steps, goes to two. At the top of the range, 0x...FC00 is halfway
// between the largest double and 2^1024 and becomes infinity, while 0x...FBFF stays finite.
const ToDoubleRow kToDoubleRows[] = {
    {"OneThird", {0x3FFD, 0xAAAAAAAAAAAAAAABu}, 0x3FD5555555555555u},
    {"TieToEven", {0x3FFF, 0x8000000000000400u}, 0x3FF0000000000000u},
    {"TieToEvenUp", {0x3FFF, 0x8000000000000C00u}, 0x3FF0000000000002u},
    {"AboveTie", {0x3FFF, 0x8000000000000401u}, 0x3FF0000000000001u},
    {"DoubleSubnormalTie", {0x3BCD, 0xC000000000000000u}, 0x0000000000000002u},
    {"HalfSmallestDoubleSubnormal", {0x3BCC, 0x8000000000000000u}, 0x0000000000000000u},
    {"AboveHalfSmallestDoubleSubnormal", {0x3BCC, 0x8000000000000001u}, 0x0000000000000001u},
    {"LargestExtended", {0x7FFE, 0xFFFFFFFFFFFFFFFFu}, 0x7FF0000000000000u},
    {"RoundsToDoubleInfinity", {0x43FE, 0xFFFFFFFFFFFFFC00u}, 0x7FF0000000000000u},
    {"RoundsToLargestDouble", {0x43FE, 0xFFFFFFFFFFFFFBFFu}, 0x7FEFFFFFFFFFFFFFu},
    {"NegativeZero", {0x8000, 0x0000000000000000u}, 0x8000000000000000u},
    {"SmallestExtendedSubnormal", {0x0000, 0x0000000000000001u}, 0x0000000000000000u},
};

class ExtendedToDouble : public ::testing::TestWithParam<ToDoubleRow>
{
};

// Rounding first to 53 bits and then to the subnormal's width would give wrong results. {0x3BCC,
// 0x8000000000000001} lies just above half the smallest double subnormal and must become 1; a
// first rounding would drop the last bit, leave an exact tie, and yield 0.
TEST_P(ExtendedToDouble, RoundsOnce)
{
    const ToDoubleRow& row = GetParam();
    const double d = static_cast<double>(Extended::fromBits(row.value));
    // Comparing bits tells -0 from +0; the decimal value is added only to make a failure readable.
    EXPECT_EQ(BitCast<std::uint64_t>(d), row.doubleBits) << d;
}

INSTANTIATE_TEST_SUITE_P(Rows, ExtendedToDouble, ValuesIn(kToDoubleRows),
                         [](const auto& row) { return std::string(row.param.name); });

// From double and int32: exact, so the bits follow from the format.
struct FromNumberRow {
    const char* name;
    // The conversion under test happens while the table is being initialised, not in the test
    // body, which merely inspects the outcome.
    Extended value;
    bits::Bits expected;
};

// A double's 53 bits and an int32's magnitude both fit in 64 bits, so nothing is rounded. Double
// subnormals become normal numbers here: 0x000C000000000000 is 1.5 * 2^-1023, stored with exponent
// 0x3C00 and a leading 1. The smallest int32 is a case of its own because its magnitude, 2^31,
// does not fit in an int32.
const FromNumberRow kFromNumberRows[] = {
    {"DoubleOne", 1.0, {0x3FFF, 0x8000000000000000u}},
    {"DoubleTenth", 0.1, {0x3FFB, 0xCCCCCCCCCCCCD000u}},
    {"DoubleNegativeZero", -0.0, {0x8000, 0}},
    {"DoubleLargest", std::numeric_limits<double>::max(), {0x43FE, 0xFFFFFFFFFFFFF800u}},
    {"DoubleSmallestNormal", std::numeric_limits<double>::min(), {0x3C01, 0x8000000000000000u}},
    {"DoubleSmallestSubnormal",
     std::numeric_limits<double>::denorm_min(),
     {0x3BCD, 0x8000000000000000u}},
    {"DoubleSubnormal",
     BitCast<double>(std::uint64_t{0x000C000000000000u}),
     {0x3C00, 0xC000000000000000u}},
    {"DoubleInfinity", -std::numeric_limits<double>::infinity(), {0xFFFF, 0x8000000000000000u}},
    {"IntZero", 0, {0, 0}},
    {"IntSeven", 7, {0x4001, 0xE000000000000000u}},
    {"IntMinusOne", -1, {0xBFFF, 0x8000000000000000u}},
    {"IntLargest", std::numeric_limits<std::int32_t>::max(), {0x401D, 0xFFFFFFFE00000000u}},
    {"IntSmallest", std::numeric_limits<std::int32_t>::min(), {0xC01E, 0x8000000000000000u}},
    {"Uint64Largest", Extended::fromUint64(~std::uint64_t{0}), {0x403E, 0xFFFFFFFFFFFFFFFFu}},
    {"Uint64One", Extended::fromUint64(1), {0x3FFF, 0x8000000000000000u}},
};

class ExtendedFromNumber : public ::testing::TestWithParam<FromNumberRow>
{
};

TEST_P(ExtendedFromNumber, IsExact)
{
    EXPECT_TRUE(HasBits(GetParam().value, GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Rows, ExtendedFromNumber, ValuesIn(kFromNumberRows),
                         [](const auto& row) { return std::string(row.param.name); });

// Comparisons: +0 equals -0, NaN is unordered, subnormals order below normals.
struct CompareRow {
    const char* name;
    Extended a;
    Extended b;
    // At most one of these is true; for an unordered pair they are all false.
    bool less, equal, greater;
};

// The subnormal row uses neighbours: 0x7FFFFFFFFFFFFFFF at exponent 0 and 0x8000000000000000 at
// exponent 1 share a scale and differ by one unit. For -2 and -3 the larger magnitude is the
// lesser number, so comparing the fields without regard to sign would fail.
const CompareRow kCompareRows[] = {
    {"ZeroAndNegativeZero", 0.0, -0.0, false, true, false},
    {"NegativeZeroBelowOne", -0.0, 1, true, false, false},
    {"NegativeZeroAboveMinusOne", -0.0, -1, false, false, true},
    {"SubnormalBelowNormal", X(0, 0x7FFFFFFFFFFFFFFFu), X(1, 0x8000000000000000u), true, false,
     false},
    {"NegativeOrderReversed", -2, -3, false, false, true},
    {"LastBit", X(0x3FFF, 0x8000000000000001u), 1, false, false, true},
    {"InfinityAboveLargest", Infinity(), X(0x7FFE, 0xFFFFFFFFFFFFFFFFu), false, false, true},
    {"NegativeInfinityBelowAll", -Infinity(), X(0xFFFE, 0xFFFFFFFFFFFFFFFFu), true, false, false},
    {"NanUnordered", NotANumber(), 1, false, false, false},
    {"NanNotEqualItself", NotANumber(), NotANumber(), false, false, false},
};

class ExtendedCompare : public ::testing::TestWithParam<CompareRow>
{
};

TEST_P(ExtendedCompare, OrdersAsTheFormat)
{
    const CompareRow& row = GetParam();
    EXPECT_EQ(row.a < row.b, row.less);
    EXPECT_EQ(row.a == row.b, row.equal);
    EXPECT_EQ(row.a > row.b, row.greater);
    // The expectation is built from less and equal, not from "not greater", because with a NaN
    // both <= and > must be false.
    EXPECT_EQ(row.a <= row.b, row.less || row.equal);
    EXPECT_EQ(row.a >= row.b, row.greater || row.equal);
    // Being the plain opposite of ==, != is the one comparison that holds for a NaN, even against
    // itself.
    EXPECT_EQ(row.a != row.b, !row.equal);
}

INSTANTIATE_TEST_SUITE_P(Rows, ExtendedCompare, ValuesIn(kCompareRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ExtendedBits, ReadBackAsWritten)
{
    const Extended v = X(0xC123, 0x8765432187654321u);
    EXPECT_EQ(v.signExponent(), 0xC123);
    EXPECT_EQ(v.significand(), 0x8765432187654321u);
    EXPECT_TRUE(v.signBit());
    // Negation and abs may touch only the sign bit: 0xC123 becomes 0x4123 and the significand
    // stays the same.
    EXPECT_TRUE(HasBits(-v, {0x4123, 0x8765432187654321u}));
    EXPECT_TRUE(HasBits(v.abs(), {0x4123, 0x8765432187654321u}));
    EXPECT_TRUE(NotANumber().isNan());
    // Infinity and NaN share the exponent 0x7FFF, so isNan has to look at the significand as well.
    EXPECT_FALSE(Infinity().isNan());
    EXPECT_TRUE(Infinity().isInf());
    EXPECT_TRUE(Extended(-0.0).isZero());
    // The smallest subnormal has a zero exponent field like zero itself, so isZero must also
    // examine the significand.
    EXPECT_FALSE(X(0, 1).isZero());
}

} // namespace
} // namespace velmora::test
