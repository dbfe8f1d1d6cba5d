#pragma once

// The x87 80-bit layout, shared by both Extended backends and the exact
// decimal conversions: a sign bit and a 15-bit biased exponent in one
// 16-bit word, and a 64-bit significand with an explicit integer bit.
// value = significand * 2^(exponent - 16383 - 63) for exponent 1..32766,
// significand * 2^(1 - 16383 - 63) for exponent 0 (zero and subnormals).

#include <bit>
#include <cstdint>

namespace velmora::bits
{

inline constexpr std::uint16_t kSignBit = 0x8000;
inline constexpr std::uint16_t kExponentMask = 0x7FFF;
inline constexpr int kBias = 16383;
inline constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

struct Bits {
    std::uint16_t signExponent = 0;
    std::uint64_t significand = 0;
};

inline constexpr Bits kInfinity{kExponentMask, kIntegerBit};
// What an invalid operation (0/0, inf-inf) gives on an x87.
inline constexpr Bits kDefaultNan{kSignBit | kExponentMask, kIntegerBit | (kIntegerBit >> 1)};

constexpr bool IsNan(Bits b)
{
    const int e = b.signExponent & kExponentMask;
    // An exponent without its integer bit (an "unnormal") is no valid value either.
    return (e == kExponentMask && b.significand != kIntegerBit) ||
           (e != 0 && (b.significand & kIntegerBit) == 0);
}

constexpr bool IsInf(Bits b)
{
    return (b.signExponent & kExponentMask) == kExponentMask && b.significand == kIntegerBit;
}

constexpr bool IsZero(Bits b)
{
    return (b.signExponent & kExponentMask) == 0 && b.significand == 0;
}

constexpr bool IsNegative(Bits b)
{
    return (b.signExponent & kSignBit) != 0;
}

// An integer below 2^64, exactly.
constexpr Bits FromUint64(std::uint64_t v)
{
    if (v == 0)
        return {};
    const int shift = std::countl_zero(v);
    return {static_cast<std::uint16_t>(kBias + 63 - shift), v << shift};
}

// 10^k for 0 <= k <= 27, exactly: 5^k < 2^64 and the factor 2^k is only exponent.
constexpr Bits PowerOfTen(int k)
{
    std::uint64_t five = 1;
    for (int i = 0; i < k; ++i)
        five *= 5;
    Bits b = FromUint64(five);
    b.signExponent = static_cast<std::uint16_t>(b.signExponent + k);
    return b;
}

// -1, 0, 1 for a < b, a == b, a > b; 2 when either is NaN. +0 equals -0.
constexpr int Compare(Bits a, Bits b)
{
    if (IsNan(a) || IsNan(b))
        return 2;
    if (IsZero(a) && IsZero(b))
        return 0;
    const bool na = IsNegative(a);
    if (na != IsNegative(b))
        return na ? -1 : 1;
    const int ea = a.signExponent & kExponentMask;
    const int eb = b.signExponent & kExponentMask;
    int magnitude = 0;
    if (ea != eb)
        magnitude = ea < eb ? -1 : 1;
    else if (a.significand != b.significand)
        magnitude = a.significand < b.significand ? -1 : 1;
    return na ? -magnitude : magnitude;
}

} // namespace velmora::bits
