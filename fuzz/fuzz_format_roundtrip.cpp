// FormatNumber -> ParseNumber on any finite extended value, and RoundUpCount
// on its double. Input: one flag byte (bit 0 separator, bit 1 sign), eight
// bytes of significand, two bytes of binary exponent. A text that does not
// read back, or reads back further from the value than 15 digits allow,
// aborts.

#include "errors.h"
#include "numbertext.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace velmora;

namespace
{

[[noreturn]] void Violation(const char* what, Extended value, const std::string& text)
{
    std::fprintf(stderr, "violation: %s for %La, text '%s'\n", what, value, text.c_str());
    std::abort();
}

void CheckRoundUpCount(double x)
{
    double count = 0;
    try {
        count = RoundUpCount(x);
    } catch (const EConvertError&) {
        // Only a whole part outside the 32-bit range may fail.
        if (std::fabs(x) < 2147483647.0 || std::fabs(x) >= 1e15)
            Violation("RoundUpCount failed", x, FormatNumber(x));
        return;
    }
    // A positive count goes up by one building at most.
    if (x > 0 && !(count >= x && count - x <= 1))
        Violation("RoundUpCount out of range", x, FormatNumber(x));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 11)
        return 0;
    SetDecimalSeparator((data[0] & 1) ? U'.' : U',');
    std::uint64_t significand = 0;
    std::memcpy(&significand, data + 1, sizeof significand);
    std::uint16_t rawExponent = 0;
    std::memcpy(&rawExponent, data + 9, sizeof rawExponent);
    // value = significand * 2^e over every exponent an extended can reach.
    constexpr int kLowest = LDBL_MIN_EXP - LDBL_MANT_DIG - 64;
    constexpr int kSpan = LDBL_MAX_EXP - kLowest;
    const int exponent = kLowest + rawExponent % kSpan;
    Extended value = std::ldexp(static_cast<Extended>(significand), exponent);
    if (data[0] & 2)
        value = -value;
    if (!std::isfinite(value))
        return 0;

    const std::string text = FormatNumber(value);
    Extended back = 0;
    try {
        back = ParseNumber(text);
    } catch (const EConvertError&) {
        Violation("the formatted text does not parse", value, text);
    }
    if (FormatNumber(back) != text)
        Violation("the read-back value has another text", value, text);
    if (value != 0 && std::signbit(back) != std::signbit(value))
        Violation("the sign changed", value, text);
    // 15 significant digits: at most half a unit of the 15th digit away
    // (plus the 18-digit step before it and the subnormal spacing).
    const Extended error = std::fabs(back - value);
    if (error > 5.01e-15L * std::fabs(value) + LDBL_TRUE_MIN)
        Violation("read back too far from the value", value, text);

    if (std::fabs(value) <= DBL_MAX)
        CheckRoundUpCount(static_cast<double>(value));
    return 0;
}
