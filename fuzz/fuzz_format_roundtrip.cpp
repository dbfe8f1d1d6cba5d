// FormatNumber -> ParseNumber on any finite extended value, and RoundUpCount
// on its double. Input: one flag byte (bit 0 separator, bit 1 sign), eight
// bytes of significand, two bytes of binary exponent. A text that does not
// read back, or reads back further from the value than 15 digits allow,
// aborts.

#include "errors.h"
#include "numbertext.h"
#include "violation.h"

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
    char bits[40];
    std::snprintf(bits, sizeof bits, "0x%04x:0x%016llx, ", value.signExponent(),
                  static_cast<unsigned long long>(value.significand()));
    fuzzsupport::Violation(what, bits + fuzzsupport::Text(text));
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
    std::uint16_t signExponent = 0;
    std::memcpy(&signExponent, data + 9, sizeof signExponent);
    // Any finite extended value, subnormals included, by its x87 bits; the
    // integer bit follows from the exponent as in every valid encoding.
    if ((signExponent & 0x7FFF) == 0)
        significand &= ~(std::uint64_t{1} << 63);
    else
        significand |= std::uint64_t{1} << 63;
    const Extended value = Extended::fromBits(signExponent, significand);
    if (value.isNan() || value.isInf())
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
    if (value != 0 && back.signBit() != value.signBit())
        Violation("the sign changed", value, text);
    // 15 significant digits: at most half a unit of the 15th digit away
    // (plus the 18-digit step before it and the subnormal spacing).
    const Extended error = (back - value).abs();
    if (error > Extended(5.01e-15) * value.abs() + Extended::fromBits(0, 1))
        Violation("read back too far from the value", value, text);

    if (value.abs() <= Extended(DBL_MAX))
        CheckRoundUpCount(static_cast<double>(value));
    return 0;
}
