#pragma once

// The floating number texts written once for any Extended backend, so that
// tools and tests can run both backends side by side in one program. The
// core itself uses them only through numbertext.h.

#include "extendedbackend.h"
#include "numbertext.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::inline VELMORA_CORE_NAMESPACE::detail
{

[[noreturn]] void InvalidFloat(std::string_view text);

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// 10^0 .. 10^27: 5^27 < 2^64, so each of them is exact in the 64-bit significand.
inline constexpr int kMaxExactPower = 27;

template <ExtendedBackend X> const std::array<X, kMaxExactPower + 1>& PowersOfTen()
{
    static const std::array<X, kMaxExactPower + 1> powers = [] {
        std::array<X, kMaxExactPower + 1> p{};
        for (int i = 0; i <= kMaxExactPower; ++i)
            p[static_cast<size_t>(i)] = X::fromBits(bits::PowerOfTen(i));
        return p;
    }();
    return powers;
}

template <ExtendedBackend X> std::string FormatNumberWith(X value)
{
    if (value.isNan())
        return "NAN";
    if (value.isInf())
        return value.signBit() ? "-INF" : "INF";
    if (value.isZero())
        return "0";

    // The exact binary value rounded to 18 significant digits (ties to even):
    // 0.ddd... * 10^exponent.
    char rounded[18];
    int exponent = value.decimal18(rounded);
    std::string digits(rounded, sizeof rounded);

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

    const std::string& separator = DecimalSeparator();
    std::string out = value.signBit() ? "-" : "";
    const int count = static_cast<int>(digits.size());
    if (exponent >= -3 && exponent <= 15) {
        if (exponent >= 1) {
            if (count <= exponent) {
                out += digits;
                out.append(static_cast<size_t>(exponent - count), '0');
            } else {
                out.append(digits, 0, static_cast<size_t>(exponent));
                out += separator;
                out.append(digits, static_cast<size_t>(exponent));
            }
        } else {
            out += '0';
            out += separator;
            out.append(static_cast<size_t>(-exponent), '0');
            out += digits;
        }
    } else {
        out += digits[0];
        if (count > 1) {
            out += separator;
            out.append(digits, 1);
        }
        out += 'E';
        out += std::to_string(exponent - 1);
    }
    return out;
}

template <ExtendedBackend X> X ParseNumberWith(std::string_view text)
{
    const std::string_view separator = DecimalSeparator();
    const size_t n = text.size();
    size_t i = 0;
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';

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

    X value;
    if (exact && power >= -kMaxExactPower && power <= kMaxExactPower) {
        // Exact integer times an exact power of ten: the one operation rounds
        // once, so the result is the correctly rounded decimal value.
        value = X::fromUint64(mantissa);
        const X& scale = PowersOfTen<X>()[static_cast<size_t>(power >= 0 ? power : -power)];
        value = power >= 0 ? value * scale : value / scale;
    } else {
        // More than 2^64 in the digits, or a power of ten beyond 10^27: here
        // neither the digits nor the power fit exactly, and a chain of
        // extended operations would round several times. The backend rounds
        // the exact decimal value once instead; inside the exact range above
        // both ways give the same value.
        value = X::fromDecimal(digits, power);
    }
    if (value.isInf())
        InvalidFloat(text); // overflows the extended format
    return negative ? -value : value;
}

template <ExtendedBackend X> double RoundUpCountWith(double value)
{
    const std::string text = FormatNumberWith(X(value));
    if (text.find('E') != std::string::npos) {
        // Scientific form: below 0.0001 the whole part is 0 and the count
        // becomes 1, as in the fixed form; from 1e15 on the 15 digits cannot
        // show a fraction, so the value counts as whole.
        return (value < 0 ? -value : value) < 1 ? 1.0 : value;
    }
    const auto separator = text.find(DecimalSeparator());
    if (separator == std::string::npos)
        return value;
    const std::int64_t whole = ParseInteger(std::string_view(text).substr(0, separator));
    return static_cast<double>(whole + 1);
}

} // namespace velmora::inline VELMORA_CORE_NAMESPACE::detail
