#pragma once

// Slow, exact decimal arithmetic for checking the number texts without
// trusting the C library's printf/strtold: big integers only, no floating
// point rounding anywhere.

#include "extended.h"
#include "extendedbits.h"

#include <cstdint>
#include <string>

namespace velmora::test
{

// A non-negative decimal 0.d1d2d3... x 10^exponent; digits has no trailing
// zeros and d1 != '0'. Zero is the empty digit string.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

// Every digit of |value| (finite, any extended value incl. subnormals),
// given by its x87 bits.
Decimal ExactDecimal(bits::Bits value);

// The digits of |value| as the calculator shows them: 18 significant digits
// rounded half to even, then cut to 15 rounding half up. Empty for zero.
Decimal ShownDigits(bits::Bits value);

// The whole text of a finite value, laid out in the fixed or the scientific
// form with the given separator.
std::string ReferenceText(bits::Bits value, char separator);

// True when value is the extended value nearest to mantissa * 10^power
// (ties to even); the sign of value is ignored. Overflow is not covered.
bool IsCorrectlyRounded(bits::Bits value, std::uint64_t mantissa, int power);

// The same for a decimal given as digits and exponent.
bool IsCorrectlyRounded(bits::Bits value, const Decimal& decimal);

// The same on the Extended of the including program (either backend).
inline Decimal ExactDecimal(Extended value)
{
    return ExactDecimal(value.toBits());
}
inline Decimal ShownDigits(Extended value)
{
    return ShownDigits(value.toBits());
}
inline std::string ReferenceText(Extended value, char separator)
{
    return ReferenceText(value.toBits(), separator);
}
inline bool IsCorrectlyRounded(Extended value, std::uint64_t mantissa, int power)
{
    return IsCorrectlyRounded(value.toBits(), mantissa, power);
}
inline bool IsCorrectlyRounded(Extended value, const Decimal& decimal)
{
    return IsCorrectlyRounded(value.toBits(), decimal);
}

} // namespace velmora::test
