// The number texts against an exact yardstick (big-integer decimal
// arithmetic, no C library rounding) over many random values: the texts
// FormatNumber writes, the values ParseNumber reads, and the round trip the
// calculations rely on.

#include "casetable.h"
#include "exactdecimal.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace velmora::test
{
namespace
{

std::string Describe(Extended value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "0x%04x:0x%016llx (%s)", value.signExponent(),
                  static_cast<unsigned long long>(value.significand()),
                  ReferenceText(value, '.').c_str());
    return buf;
}

// Random values from the whole extended range, the double range and the
// magnitudes a calculation produces, each with a random sign.
std::vector<Extended> SampleValues(std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    std::vector<Extended> values;
    auto sign = [&](Extended v) { return (random() & 1) ? -v : v; };

    // Every extended exponent, subnormals included.
    std::uniform_int_distribution<int> field(0, 0x7FFE);
    for (int i = 0; i < 1500; ++i) {
        const int e = field(random);
        const std::uint64_t significand =
            e == 0 ? random() >> 1 : random() | (std::uint64_t{1} << 63);
        values.push_back(sign(Extended::fromBits(static_cast<std::uint16_t>(e), significand)));
    }
    // Every double, as random bit patterns.
    while (values.size() < 10000) {
        const std::uint64_t bits = random();
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d))
            values.push_back(d);
    }
    // Counts and tons per minute: 1e-6 .. 1e17, and short decimals such as
    // 3,336 that sit right on a 15-digit text.
    std::uniform_real_distribution<double> decade(-6, 17);
    std::uniform_int_distribution<std::int32_t> shortDecimal(1, 9999999);
    std::uniform_int_distribution<int> places(0, 9);
    for (int i = 0; i < 10000; ++i) {
        const std::uint64_t significand = random() | (std::uint64_t{1} << 63);
        int exponent = 0;
        std::frexp(std::pow(10.0, decade(random)), &exponent);
        values.push_back(sign(Extended::fromBits(
            static_cast<std::uint16_t>(bits::kBias + exponent - 1), significand)));
        values.push_back(
            sign(Extended(shortDecimal(random)) / Extended(std::pow(10.0, places(random)))));
    }
    return values;
}

class NumberProperty : public ::testing::TestWithParam<Separator>
{
};

std::string SeparatorName(const ::testing::TestParamInfo<Separator>& info)
{
    return info.param == Separator::Comma ? "Comma" : "Point";
}

TEST_P(NumberProperty, FormatNumberWritesTheExactlyRoundedDigits)
{
    Use(GetParam());
    int failures = 0;
    for (Extended value : SampleValues(1)) {
        const std::string expected = ReferenceText(value, SeparatorChar(GetParam()));
        const std::string text = FormatNumber(value);
        if (text != expected) {
            ADD_FAILURE() << Describe(value) << " gives " << text << ", expected " << expected;
            if (++failures == 10)
                return;
        }
    }
}

// ParseNumber(FormatNumber(x)) is x rounded to 15 significant digits, read
// back correctly rounded; the text never fails to parse.
TEST_P(NumberProperty, FormattedTextReadsBackAsTheRoundedValue)
{
    Use(GetParam());
    int failures = 0;
    for (Extended value : SampleValues(2)) {
        const std::string text = FormatNumber(value);
        Extended back = 0;
        try {
            back = ParseNumber(text);
        } catch (const EConvertError& e) {
            ADD_FAILURE() << Describe(value) << ": " << e.what();
            ++failures;
            continue;
        }
        const bool signOk = back == 0 || back.signBit() == value.signBit();
        if (!signOk || !IsCorrectlyRounded(back, ShownDigits(value)) ||
            FormatNumber(back) != text) {
            ADD_FAILURE() << Describe(value) << " -> " << text << " -> " << Describe(back);
            ++failures;
        }
        if (failures >= 10)
            return;
    }
}

// A decimal text as ParseNumber accepts it: optional spaces and sign, the
// digits split by the separator at any place, an optional exponent.
struct DecimalText {
    std::string text;
    std::string digits; // all mantissa digits, leading zeros included
    int power = 0;      // value = digits * 10^power
};

DecimalText RandomText(std::mt19937_64& random, Separator separator, int maxDigits,
                       int exponentRange)
{
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    DecimalText t;
    const int count = pick(1, maxDigits);
    for (int i = 0; i < count; ++i)
        t.digits += static_cast<char>('0' + pick(0, 9));
    const int point = pick(0, count);
    const int exponent = pick(-exponentRange, exponentRange);
    t.text = std::string(static_cast<size_t>(pick(0, 2)), ' ');
    t.text += std::string(pick(0, 2) == 0 ? "-" : pick(0, 1) ? "+" : "");
    t.text += t.digits.substr(0, static_cast<size_t>(point));
    if (point < count || pick(0, 1))
        t.text += SeparatorChar(separator) + t.digits.substr(static_cast<size_t>(point));
    if (exponent != 0 || pick(0, 1))
        t.text += std::string(pick(0, 1) ? "E" : "e") + std::to_string(exponent);
    t.text += std::string(static_cast<size_t>(pick(0, 1)), ' ');
    t.power = exponent - (count - point);
    return t;
}

Decimal AsDecimal(const DecimalText& t)
{
    const auto first = t.digits.find_first_not_of('0');
    if (first == std::string::npos)
        return {};
    Decimal d{t.digits.substr(first), 0};
    d.exponent = static_cast<int>(d.digits.size()) + t.power;
    while (d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Where the C library has a correctly rounded strtold on the same format
// (glibc on x86), it is a second, independent yardstick.
bool AgreesWithTheCLibrary([[maybe_unused]] Extended value, [[maybe_unused]] const DecimalText& t)
{
#if defined(__GLIBC__) && LDBL_MANT_DIG == 64
    const long double libc =
        std::strtold((t.digits + "e" + std::to_string(t.power)).c_str(), nullptr);
    std::uint64_t significand = 0;
    std::uint16_t signExponent = 0;
    std::memcpy(&significand, &libc, sizeof significand);
    std::memcpy(&signExponent, reinterpret_cast<const char*>(&libc) + 8, sizeof signExponent);
    const Extended magnitude = value.abs();
    return magnitude.significand() == significand && magnitude.signExponent() == signExponent;
#else
    return true;
#endif
}

// Texts of at most 19 digits whose power of ten lies within +-27 must give
// the correctly rounded extended value.
TEST_P(NumberProperty, ShortTextsReadCorrectlyRounded)
{
    Use(GetParam());
    std::mt19937_64 random(3);
    int failures = 0;
    for (int i = 0; i < 20000 && failures < 10; ++i) {
        DecimalText t = RandomText(random, GetParam(), 19, 27);
        if (t.power < -27 || t.power > 27)
            continue;
        const Extended value = ParseNumber(t.text);
        if (!IsCorrectlyRounded(value, AsDecimal(t)) || !AgreesWithTheCLibrary(value, t)) {
            ADD_FAILURE() << "'" << t.text << "' -> " << Describe(value);
            ++failures;
        }
    }
}

// Beyond that the value is still the correctly rounded one: long digit
// strings and powers of ten up to the ends of the extended range.
TEST_P(NumberProperty, LongTextsReadCorrectlyRounded)
{
    Use(GetParam());
    std::mt19937_64 random(4);
    int failures = 0;
    for (int i = 0; i < 3000 && failures < 10; ++i) {
        DecimalText t = RandomText(random, GetParam(), 40, 4900);
        const Decimal d = AsDecimal(t);
        if (d.exponent > 4932) // would overflow; covered by the table
            continue;
        const Extended value = ParseNumber(t.text);
        if (!IsCorrectlyRounded(value, d)) {
            ADD_FAILURE() << "'" << t.text << "' -> " << Describe(value);
            ++failures;
        }
    }
}

TEST_P(NumberProperty, IntegerTextsReadBack)
{
    Use(GetParam());
    std::mt19937_64 random(5);
    for (int i = 0; i < 20000; ++i) {
        const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(random()));
        char hex[16];
        std::snprintf(hex, sizeof hex, "$%08X", static_cast<std::uint32_t>(value));
        ASSERT_EQ(ParseInteger(FormatInteger(value)), value);
        ASSERT_EQ(ParseInteger(hex), value) << hex;
    }
}

INSTANTIATE_TEST_SUITE_P(Separators, NumberProperty, kBothSeparators, SeparatorName);

// The yardstick itself, on values whose digits are known by hand.
TEST(ExactDecimal, KnownExpansions)
{
    EXPECT_EQ(ExactDecimal(Extended(0.5)).digits, "5");
    EXPECT_EQ(ExactDecimal(Extended(0.5)).exponent, 0);
    EXPECT_EQ(ExactDecimal(Extended(1234.5)).exponent, 4);
    EXPECT_EQ(ExactDecimal(Extended(0.000725)).exponent, -3);
    EXPECT_EQ(ExactDecimal(Extended(0.1)).digits,
              "1000000000000000055511151231257827021181583404541015625");
    EXPECT_EQ(ExactDecimal(Extended(0.6636981317845565)).digits.substr(0, 22),
              "6636981317845564998236");
    EXPECT_EQ(ShownDigits(Extended(0.6636981317845565)).digits, "663698131784557");
    EXPECT_TRUE(IsCorrectlyRounded(X(0x3FFB, 0xCCCCCCCCCCCCCCCDu), 1, -1)); // 0.1L
    EXPECT_FALSE(IsCorrectlyRounded(Extended(0.1), 1, -1));
    EXPECT_TRUE(IsCorrectlyRounded(X(0, 1), Decimal{"36451995318824746", -4950}));
    // The largest value, and the overflow threshold half a spacing above it.
    EXPECT_TRUE(
        IsCorrectlyRounded(X(0x7FFE, 0xFFFFFFFFFFFFFFFFu), Decimal{"118973149535723176502", 4933}));
}

} // namespace
} // namespace velmora::test
