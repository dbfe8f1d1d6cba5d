#include "numbertext.h"

#include "errors.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace velmora
{

namespace
{

std::string g_separator = ".";

std::string EncodeUtf8(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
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

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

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

// 10^0 .. 10^27: 5^27 < 2^64, so each of them is exact in the 64-bit significand.
constexpr int kMaxExactPower = 27;
constexpr std::array<Extended, kMaxExactPower + 1> kPowersOfTen = [] {
    std::array<Extended, kMaxExactPower + 1> p{};
    p[0] = 1;
    for (int i = 1; i <= kMaxExactPower; ++i)
        p[i] = p[i - 1] * 10;
    return p;
}();

// Leading blanks (character 32 only) and one optional sign; true for "-".
bool SkipSpacesAndSign(std::string_view text, size_t& i)
{
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        return text[i++] == '-';
    return false;
}

[[noreturn]] void InvalidFloat(std::string_view text)
{
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
}

[[noreturn]] void InvalidInteger(std::string_view text)
{
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

} // namespace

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
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0)
        return "0";

    // glibc prints the exact binary value correctly rounded (ties to even),
    // which gives the 18 significant digits: d.ddddddddddddddddde[+-]x
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.17Le", std::fabs(value));
    std::string digits;
    digits += buf[0];
    digits.append(buf + 2, 17);
    int exponent = std::atoi(buf + 20) + 1; // the value is 0.ddd... * 10^exponent

    // Cut to 15 digits, half up on the already rounded 18: ...4996 becomes
    // ...500 first and then carries, as intended.
    const bool roundUp = digits[15] >= '5';
    digits.resize(15);
    if (roundUp) {
        int i = 14;
        while (i >= 0 && digits[static_cast<size_t>(i)] == '9')
            digits[static_cast<size_t>(i--)] = '0';
        if (i < 0) {
            digits.assign(1, '1'); // not = "1": GCC 12 -O3 reports a false -Wrestrict
            ++exponent;
        } else {
            ++digits[static_cast<size_t>(i)];
        }
    }
    const auto last = digits.find_last_not_of('0');
    digits.resize(last == std::string::npos ? 1 : last + 1);

    std::string out = value < 0 ? "-" : "";
    const int count = static_cast<int>(digits.size());
    if (exponent >= -3 && exponent <= 15) {
        if (exponent >= 1) {
            if (count <= exponent) {
                out += digits;
                out.append(static_cast<size_t>(exponent - count), '0');
            } else {
                out.append(digits, 0, static_cast<size_t>(exponent));
                out += g_separator;
                out.append(digits, static_cast<size_t>(exponent));
            }
        } else {
            out += '0';
            out += g_separator;
            out.append(static_cast<size_t>(-exponent), '0');
            out += digits;
        }
    } else {
        out += digits[0];
        if (count > 1) {
            out += g_separator;
            out.append(digits, 1);
        }
        out += 'E';
        out += std::to_string(exponent - 1);
    }
    return out;
}

std::string FormatInteger(std::int32_t value)
{
    return std::to_string(value);
}

Extended ParseNumber(std::string_view text)
{
    const std::string_view separator = g_separator;
    const size_t n = text.size();
    size_t i = 0;
    const bool negative = SkipSpacesAndSign(text, i);

    // Mantissa digits, collected without the separator.
    std::string digits;
    std::int64_t fractionDigits = 0;
    bool took = false;
    while (i < n && IsDigit(text[i])) {
        digits += text[i++];
        took = true;
    }
    if (text.substr(i).starts_with(separator)) {
        i += separator.size();
        took = true;
        while (i < n && IsDigit(text[i])) {
            digits += text[i++];
            ++fractionDigits;
        }
    }
    if (!took)
        InvalidFloat(text);

    std::int64_t exponent = 0;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool exponentNegative = false;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            exponentNegative = text[i++] == '-';
        // Digits are taken while the exponent is below 500; one more is an error below.
        while (i < n && IsDigit(text[i]) && exponent < 500)
            exponent = exponent * 10 + (text[i++] - '0');
        if (exponentNegative)
            exponent = -exponent;
    }
    while (i < n && text[i] == ' ')
        ++i;
    if (i != n)
        InvalidFloat(text);

    const std::int64_t power = exponent - fractionDigits;

    std::uint64_t mantissa = 0;
    bool exact = true;
    for (char c : digits) {
        if (__builtin_mul_overflow(mantissa, 10u, &mantissa) ||
            __builtin_add_overflow(mantissa, static_cast<unsigned>(c - '0'), &mantissa)) {
            exact = false;
            break;
        }
    }

    Extended value;
    if (exact && power >= -kMaxExactPower && power <= kMaxExactPower) {
        // Exact integer times an exact power of ten: the one operation rounds
        // once, so the result is the correctly rounded decimal value.
        value = static_cast<Extended>(mantissa);
        value = power >= 0 ? value * kPowersOfTen[static_cast<size_t>(power)]
                           : value / kPowersOfTen[static_cast<size_t>(-power)];
    } else {
        // More than 2^64 in the digits, or a power of ten beyond 10^27: here
        // neither the digits nor the power fit exactly, and a chain of
        // extended operations would round several times. We hand the digits
        // to the C library instead, which rounds the exact decimal value once
        // (glibc's strtold is correctly rounded); inside the exact range above
        // both ways give the same value. The text has no decimal point, so
        // the C library's locale plays no part.
        const auto first = digits.find_first_not_of('0');
        std::string plain = first == std::string::npos ? "0" : digits.substr(first);
        plain += 'e';
        plain += std::to_string(power);
        errno = 0;
        value = std::strtold(plain.c_str(), nullptr);
    }
    if (std::isinf(value))
        InvalidFloat(text); // overflows the extended format
    return negative ? -value : value;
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

    if (i == n)
        InvalidInteger(text);

    if (hex) {
        std::uint32_t bits = 0;
        int significant = 0;
        for (; i < n; ++i) {
            const int digit = HexValue(text[i]);
            if (digit < 0)
                InvalidInteger(text);
            if ((significant > 0 || digit != 0) && ++significant > 8)
                InvalidInteger(text);
            bits = bits * 16u + static_cast<std::uint32_t>(digit);
        }
        // The 32 bits are a two's complement value; "-" negates it modulo 2^32,
        // so -$80000000 stays the most negative integer.
        if (negative)
            bits = 0u - bits;
        return static_cast<std::int32_t>(bits);
    }

    constexpr std::uint64_t kLimit = 2147483648u;
    std::uint64_t magnitude = 0;
    for (; i < n; ++i) {
        if (!IsDigit(text[i]))
            InvalidInteger(text);
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[i] - '0');
        if (magnitude > kLimit)
            InvalidInteger(text);
    }
    if (negative)
        return magnitude == kLimit ? std::numeric_limits<std::int32_t>::min()
                                   : -static_cast<std::int32_t>(magnitude);
    if (magnitude == kLimit)
        InvalidInteger(text);
    return static_cast<std::int32_t>(magnitude);
}

double RoundUpCount(double value)
{
    const std::string text = FormatNumber(value);
    if (text.find('E') != std::string::npos) {
        // Scientific form: below 0.0001 the whole part is 0 and the count
        // becomes 1, as in the fixed form; from 1e15 on the 15 digits cannot
        // show a fraction, so the value counts as whole.
        return std::fabs(value) < 1 ? 1.0 : value;
    }
    const auto separator = text.find(g_separator);
    if (separator == std::string::npos)
        return value;
    const std::int64_t whole = ParseInteger(std::string_view(text).substr(0, separator));
    return static_cast<double>(whole + 1);
}

EOSError::EOSError(int code, const std::string& description)
    : Error("System Error.  Code: " + std::to_string(code) + ".\r\n" + description), code_(code)
{
}

} // namespace velmora
