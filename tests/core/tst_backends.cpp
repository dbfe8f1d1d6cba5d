// The two Extended backends against each other on this machine, where both
// exist: long double on the x87 and the MPFR emulation must give the same
// bits for every operation, and so the same number texts. Random and edge
// values, a bounded run; the fuzzer fuzz_backends goes on for longer.

#include "backendpair.h"
#include "casetable.h"
#include "numbertext_impl.h"

#include <bit>
#include <functional>
#include <random>
#include <string_view>

namespace velmora::test
{
namespace
{

using detail::FormatNumberWith;
using detail::ParseNumberWith;
using detail::RoundUpCountWith;

// ------------------------------------------------------------- arithmetic

struct OperationRow {
    // The name seeds the random source and becomes the test name, so it has to be unique in the
    // table and made of letters, digits or underscores. Renaming a row also changes the values it
    // is tested with.
    const char* name;
    // Both signatures take two operands even for a unary operation, so that one loop can run the
    // whole table; Negate ignores its second operand.
    std::function<X87Extended(X87Extended, X87Extended)> x87;
    std::function<MpfrExtended(MpfrExtended, MpfrExtended)> mpfr;
};

// The transparent functors such as std::plus<> deduce their operand type at the call, so the same
// expression serves both columns. CompoundAdd is listed beside Add because += is an operator of
// its own and may take another path.
const OperationRow kOperations[] = {
    {"Add", std::plus<>(), std::plus<>()},
    {"Subtract", std::minus<>(), std::minus<>()},
    {"Multiply", std::multiplies<>(), std::multiplies<>()},
    {"Divide", std::divides<>(), std::divides<>()},
    {"CompoundAdd", [](X87Extended a, X87Extended b) { return a += b; },
     [](MpfrExtended a, MpfrExtended b) { return a += b; }},
    {"Negate", [](X87Extended a, X87Extended) { return -a; },
     [](MpfrExtended a, MpfrExtended) { return -a; }},
};

constexpr int kValuesPerOperation = 1000000;

class BackendOperation : public ::testing::TestWithParam<OperationRow>
{
};

TEST_P(BackendOperation, SameBitsOnBothBackends)
{
    // Both backends start from the same bit patterns, so a difference in the results comes from
    // the conversion or the operation and not from the input.
    const OperationRow& op = GetParam();
    // Seeding by the name gives each row a sequence of its own that repeats from run to run with
    // the same standard library.
    ValueSource source(std::hash<std::string>()(op.name));
    int failures = 0;
    // ADD_FAILURE does not end the test, so the loop itself stops after ten mismatches; otherwise
    // one broken operation could print a million messages.
    for (int i = 0; i < kValuesPerOperation && failures < 10; ++i) {
        const bits::Bits a = source.value();
        const bits::Bits b = source.value(&a);
        const X87Extended x = op.x87(X87Extended::fromBits(a), X87Extended::fromBits(b));
        const MpfrExtended m = op.mpfr(MpfrExtended::fromBits(a), MpfrExtended::fromBits(b));
        if (!SameBits(x, m)) {
            ADD_FAILURE() << Hex(a) << " " << op.name << " " << Hex(b) << ": x87 "
                          << Hex(x.toBits()) << ", mpfr " << Hex(m.toBits());
            ++failures;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, BackendOperation, ::testing::ValuesIn(kOperations),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Backends, ComparisonsAgree)
{
    ValueSource source(11);
    int failures = 0;
    for (int i = 0; i < kValuesPerOperation && failures < 10; ++i) {
        const bits::Bits a = source.value();
        // Two independent random values are hardly ever equal, so every fourth round compares a
        // value with itself to reach the equal case of all six operators.
        const bits::Bits b = (i % 4 == 0) ? a : source.value(&a);
        const auto xa = X87Extended::fromBits(a), xb = X87Extended::fromBits(b);
        const auto ma = MpfrExtended::fromBits(a), mb = MpfrExtended::fromBits(b);
        // Packs the six answers into bits 0 to 5, as << binds tighter than |. An equal pair gives
        // 1 + 8 + 32 = 41, a smaller left side 2 + 4 + 8 = 14, a larger one 2 + 16 + 32 = 50, and
        // a NaN on either side just 2, since != is then the sole true comparison.
        const int x87 = (xa == xb) | (xa != xb) << 1 | (xa < xb) << 2 | (xa <= xb) << 3 |
                        (xa > xb) << 4 | (xa >= xb) << 5;
        const int mpfr = (ma == mb) | (ma != mb) << 1 | (ma < mb) << 2 | (ma <= mb) << 3 |
                         (ma > mb) << 4 | (ma >= mb) << 5;
        if (x87 != mpfr) {
            ADD_FAILURE() << Hex(a) << " vs " << Hex(b) << ": x87 " << x87 << ", mpfr " << mpfr;
            ++failures;
        }
    }
}

TEST(Backends, ConversionsAgree)
{
    ValueSource source(12);
    int failures = 0;
    for (int i = 0; i < kValuesPerOperation && failures < 10; ++i) {
        const bits::Bits a = source.value();
        // To double: one rounding, including to the double subnormals.
        const double x = static_cast<double>(X87Extended::fromBits(a));
        const double m = static_cast<double>(MpfrExtended::fromBits(a));
        // Comparing bits tells -0 from +0, which == would not. The second half accepts two NaNs
        // whatever their payloads, because x != x holds for NaN alone.
        const bool same = std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(m) ||
                          (x != x && m != m);
        // From double and int32: exact on both.
        const double d = std::bit_cast<double>(source.next());
        const auto n = static_cast<std::int32_t>(source.next());
        const bool fromDouble = SameBits(X87Extended(d), MpfrExtended(d));
        const bool fromInt = SameBits(X87Extended(n), MpfrExtended(n));
        // The shift of 0 to 63 spreads the magnitudes: without it half of the values would have
        // the top bit set and small numbers would hardly occur. The modulo keeps the shift below
        // 64, where it would be undefined.
        const std::uint64_t u = source.next() >> (source.next() % 64);
        const bool fromUint = SameBits(X87Extended::fromUint64(u), MpfrExtended::fromUint64(u));
        // All four conversions are checked in one round and reported together; the 0 or 1 after a
        // value in the message tells which one differed.
        if (!same || !fromDouble || !fromInt || !fromUint) {
            ADD_FAILURE() << Hex(a) << " -> " << x << " / " << m << "; double " << d << " "
                          << fromDouble << "; int " << n << " " << fromInt << "; uint64 " << u
                          << " " << fromUint;
            ++failures;
        }
    }
}

// ----------------------------------------------------------- number texts

class BackendText : public ::testing::TestWithParam<Separator>
{
};

std::string SeparatorName(const ::testing::TestParamInfo<Separator>& info)
{
    return info.param == Separator::Comma ? "Comma" : "Point";
}

constexpr int kTextsPerSeparator = 100000;

// Both write their digits with the same code; this checks everything around it.
TEST_P(BackendText, FormatNumberWritesTheSameText)
{
    // The formatting call takes no separator argument, so the separator has to be set before the
    // first text is made.
    Use(GetParam());
    ValueSource source(13);
    int failures = 0;
    for (int i = 0; i < kTextsPerSeparator && failures < 10; ++i) {
        const bits::Bits a = source.value();
        const std::string x = FormatNumberWith(X87Extended::fromBits(a));
        const std::string m = FormatNumberWith(MpfrExtended::fromBits(a));
        if (x != m) {
            ADD_FAILURE() << Hex(a) << ": x87 " << x << ", mpfr " << m;
            ++failures;
        }
    }
}

// The exact integer code that writes the digits for both backends, against
// MPFR's own conversion.
TEST(Backends, DecimalDigitsAgreeWithMpfr)
{
    ValueSource source(16);
    int failures = 0;
    for (int i = 0; i < kTextsPerSeparator && failures < 10; ++i) {
        const bits::Bits a = source.value();
        const MpfrExtended value = MpfrExtended::fromBits(a);
        // These values have no leading digit to write, so there are no 18 digits to compare. A
        // skipped value still uses up a round.
        if (value.isNan() || value.isInf() || value.isZero())
            continue;
        // Exactly 18 characters without a terminating zero, hence the explicit length wherever the
        // buffers are viewed as text.
        char exact[18];
        char mpfr[18];
        const int exactExponent = value.decimal18(exact);
        const int mpfrExponent = MpfrDecimal18(value, mpfr);
        // The exponent has to match as well, since the same digits with another exponent are a
        // different number.
        if (exactExponent != mpfrExponent ||
            std::string_view(exact, 18) != std::string_view(mpfr, 18)) {
            ADD_FAILURE() << Hex(a) << ": " << std::string_view(exact, 18) << "E" << exactExponent
                          << ", MPFR " << std::string_view(mpfr, 18) << "E" << mpfrExponent;
            ++failures;
        }
    }
}

// A random text in the shape ParseNumber reads, now and then broken.
std::string RandomNumberText(std::mt19937_64& random, char separator)
{
    // Both ends are included. The distribution's output depends on the standard library, so a seed
    // repeats the same texts just within one library.
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    std::string t(static_cast<size_t>(pick(0, 1)), ' ');
    const int sign = pick(0, 3);
    t += sign == 0 ? "-" : sign == 1 ? "+" : "";
    // One text in four may have up to 60 digits, far more than a 64-bit mantissa can hold, so that
    // rounding of long inputs is exercised. A count of 0 gives a text without digits.
    const int count = pick(0, pick(0, 3) == 0 ? 60 : 20);
    // With the digits 123, point 1 gives "1,23" and point 0 gives ",123". Point 3 is never reached
    // in the loop, and the step after it then chooses between "123" and "123,".
    const int point = pick(0, count);
    for (int i = 0; i < count; ++i) {
        if (i == point)
            t += separator;
        t += static_cast<char>('0' + pick(0, 9));
    }
    if (point == count && pick(0, 1))
        t += separator;
    const int shape = pick(0, 5);
    if (shape >= 3) {
        t += pick(0, 1) ? 'E' : 'e';
        const int exponentSign = pick(0, 2);
        t += exponentSign == 0 ? "-" : exponentSign == 1 ? "+" : "";
        // Half of the texts have no exponent. The widest range, 5200, passes the limits of the
        // extended format, about 4932 upwards and -4951 downwards, so overflow and underflow both
        // occur.
        const int range = shape == 3 ? 30 : shape == 4 ? 400 : 5200;
        t += std::to_string(pick(0, range));
    }
    // About one text in 41 gets a stray character at a random place, the end included. One of '.'
    // and ',' is the separator in use and the other is not, so both a doubled and a wrong
    // separator can appear.
    if (pick(0, 40) == 0)
        t.insert(static_cast<size_t>(pick(0, static_cast<int>(t.size()))), 1, "x.,E -"[pick(0, 5)]);
    t += std::string(static_cast<size_t>(pick(0, 1)), ' ');
    return t;
}

TEST_P(BackendText, ParseNumberReadsTheSameValue)
{
    Use(GetParam());
    // The seed is the same for both separators, and the separator does not influence the picks.
    std::mt19937_64 random(14);
    int failures = 0;
    for (int i = 0; i < kTextsPerSeparator && failures < 10; ++i) {
        const std::string text = RandomNumberText(random, SeparatorChar(GetParam()));
        // An empty string stands for "nothing thrown", so comparing the two strings checks at once
        // whether both backends failed and whether they failed with the same message.
        std::string x87Error, mpfrError;
        X87Extended x;
        MpfrExtended m;
        try {
            x = ParseNumberWith<X87Extended>(text);
        } catch (const EConvertError& e) {
            x87Error = e.message();
        }
        try {
            m = ParseNumberWith<MpfrExtended>(text);
        } catch (const EConvertError& e) {
            mpfrError = e.message();
        }
        // A value counts only where no error was thrown.
        if (x87Error != mpfrError || (x87Error.empty() && !SameBits(x, m))) {
            ADD_FAILURE() << "'" << text << "': x87 " << Hex(x.toBits()) << " " << x87Error
                          << ", mpfr " << Hex(m.toBits()) << " " << mpfrError;
            ++failures;
        }
    }
}

TEST_P(BackendText, RoundUpCountGivesTheSameCount)
{
    Use(GetParam());
    ValueSource source(15);
    int failures = 0;
    for (int i = 0; i < kTextsPerSeparator && failures < 10; ++i) {
        // Building counts: doubles in the calculations' range, and any double.
        const double d = i % 2 == 0 ? static_cast<double>(MpfrExtended::fromBits(source.value()))
                                    : std::bit_cast<double>(source.next());
        std::string x87Error, mpfrError;
        double x = 0, m = 0;
        try {
            x = RoundUpCountWith<X87Extended>(d);
        } catch (const EConvertError& e) {
            x87Error = e.message();
        }
        try {
            m = RoundUpCountWith<MpfrExtended>(d);
        } catch (const EConvertError& e) {
            mpfrError = e.message();
        }
        const bool sameCount = std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(m) ||
                               (x != x && m != m);
        // When both throw the same message the counts are not looked at, since neither was
        // assigned.
        if (x87Error != mpfrError || (x87Error.empty() && !sameCount)) {
            ADD_FAILURE() << d << ": x87 " << x << " " << x87Error << ", mpfr " << m << " "
                          << mpfrError;
            ++failures;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Separators, BackendText, kBothSeparators, SeparatorName);

} // namespace
} // namespace velmora::test
