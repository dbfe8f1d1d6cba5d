/*
 * Converts numbers to and from text and holds the decimal separator. The floating-point functions
 * bind the templates of the implementation header to the Extended type of this build, while
 * integers are parsed here by hand. ParseInteger skips blanks and a sign, picks hexadecimal or
 * decimal from the prefix, then checks the range digit by digit; malformed text ends in an
 * EConvertError that quotes the whole input.
 */
#include "numbertext.h"

#include "errors.h"
#include "numbertext_impl.h"

#include <limits>

namespace velmora::inline VELMORA_CORE_NAMESPACE
{

namespace
{

// Kept as UTF-8, so it can be longer than one byte. DecimalSeparator returns a reference to this
// string, so a later SetDecimalSeparator shows through references already held.
std::string g_separator = ".";

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Leading blanks (character 32 only) and one optional sign; true for "-".
bool SkipSpacesAndSign(std::string_view text, size_t& i)
{
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        return text[i++] == '-';
    return false;
}

// Never returns, so callers need no return statement after it.
[[noreturn]] void InvalidInteger(std::string_view text)
{
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

} // namespace

std::string EncodeUtf8(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+00B7 takes this branch: 0xC0 | 2 and 0x80 | 0x37 give the bytes C2 B7.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

namespace detail
{
void InvalidFloat(std::string_view text)
{
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
}
} // namespace detail

void SetDecimalSeparator(char32_t separator)
{
    g_separator = EncodeUtf8(separator);
}

const std::string& DecimalSeparator()
{
    return g_separator;
}

std::string FormatNumber(Extended value)
{
    return detail::FormatNumberWith(value);
}

std::string FormatInteger(std::int32_t value)
{
    return std::to_string(value);
}

Extended ParseNumber(std::string_view text)
{
    return detail::ParseNumberWith<Extended>(text);
}

std::int32_t ParseInteger(std::string_view text)
{
    const size_t n = text.size();
    if (n == 0)
        InvalidInteger(text);
    size_t i = 0;
    const bool negative = SkipSpacesAndSign(text, i);

    bool hex = false;
    if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        i += 1;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }

    // A sign or prefix without digits, such as "-" or "$", is rejected here.
    if (i == n)
        InvalidInteger(text);

    if (hex) {
        std::uint32_t bits = 0;
        int significant = 0;
        for (; i < n; ++i) {
            const int digit = HexValue(text[i]);
            if (digit < 0)
                InvalidInteger(text);
            // Leading zeros do not count, so "$00000000FF" is 255, but a ninth significant digit
            // would no longer fit in 32 bits.
            if ((significant > 0 || digit != 0) && ++significant > 8)
                InvalidInteger(text);
            bits = bits * 16u + static_cast<std::uint32_t>(digit);
        }
        // The 32 bits are a two's complement value; "-" negates it modulo 2^32,
        // so -$80000000 stays the most negative integer.
        if (negative)
            bits = 0u - bits;
        // "$FFFFFFFF" gives -1, and "-$FF" gives 0xFFFFFF01, which is -255.
        return static_cast<std::int32_t>(bits);
    }

    // The limit is 2^31, one above the largest int32, because "-2147483648" is valid. Checking
    // after each digit also keeps the 64-bit magnitude from overflowing on long input.
    constexpr std::uint64_t kLimit = 2147483648u;
    std::uint64_t magnitude = 0;
    for (; i < n; ++i) {
        if (!detail::IsDigit(text[i]))
            InvalidInteger(text);
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[i] - '0');
        if (magnitude > kLimit)
            InvalidInteger(text);
    }
    // The most negative value is returned directly, as its magnitude does not fit in an int32 that
    // could then be negated.
    if (negative)
        return magnitude == kLimit ? std::numeric_limits<std::int32_t>::min()
                                   : -static_cast<std::int32_t>(magnitude);
    if (magnitude == kLimit)
        InvalidInteger(text);
    return static_cast<std::int32_t>(magnitude);
}

double RoundUpCount(double value)
{
    return detail::RoundUpCountWith<Extended>(value);
}

} // namespace velmora::inline VELMORA_CORE_NAMESPACE
