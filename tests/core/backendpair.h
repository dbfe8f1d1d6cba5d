#pragma once

// Both Extended backends side by side, and random values that reach every
// corner of the 80-bit format: for the differential test and the fuzzer.

#include "extended_mpfr.h"
#include "extended_x87.h"

#include <bit>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>

namespace velmora::test
{

// The same bits, or NaN on both sides (NaN payloads are not compared).
inline bool SameBits(X87Extended a, MpfrExtended b)
{
    if (a.isNan() || b.isNan())
        return a.isNan() && b.isNan();
    return a.signExponent() == b.signExponent() && a.significand() == b.significand();
}

inline std::string Hex(bits::Bits b)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out = "0x";
    for (int i = 12; i >= 0; i -= 4)
        out += kDigits[(b.signExponent >> i) & 0xF];
    out += ':';
    for (int i = 60; i >= 0; i -= 4)
        out += kDigits[(b.significand >> i) & 0xF];
    return out;
}

// A valid x87 encoding from the given choice of shapes: any finite value,
// subnormals, zeros, infinities and NaN, doubles, whole numbers and values
// the calculations produce. near, when given, pulls the exponent close to it
// so that sums cancel and products land near the ends of the range.
class ValueSource
{
public:
    explicit ValueSource(std::uint64_t seed) : random_(seed) {}

    std::uint64_t next() { return random_(); }

    bits::Bits value(const bits::Bits* near = nullptr)
    {
        const std::uint64_t r = random_();
        const auto sign = static_cast<std::uint16_t>((r & 1) ? bits::kSignBit : 0);
        std::uint64_t significand = random_() | bits::kIntegerBit;
        switch ((r >> 1) % 16) {
        case 0: { // specials and the ends of the range
            static constexpr bits::Bits kSpecial[] = {
                {0, 0},
                {0x7FFF, bits::kIntegerBit},
                {0x7FFF, 0xC000000000000000u},
                {0x7FFE, ~std::uint64_t{0}},
                {0x0001, bits::kIntegerBit},
                {0x0000, 1},
                {0x0000, bits::kIntegerBit - 1},
                {bits::kBias, bits::kIntegerBit},
                {bits::kBias - 1, ~std::uint64_t{0}},
            };
            const bits::Bits b = kSpecial[(r >> 8) % std::size(kSpecial)];
            return {static_cast<std::uint16_t>(b.signExponent | sign), b.significand};
        }
        case 1: // subnormals
            return {sign, (random_() >> ((r >> 8) % 64)) & (bits::kIntegerBit - 1)};
        case 2:
        case 3: { // a double
            const double d = std::bit_cast<double>(random_());
            const bits::Bits b = MpfrExtended(d).toBits();
            return b;
        }
        case 4: // a 32-bit integer
            return MpfrExtended(static_cast<std::int32_t>(random_())).toBits();
        case 5: // few significant bits: exact sums and ties in the rounding
            significand &= ~std::uint64_t{0} << (64 - 1 - (r >> 8) % 20);
            [[fallthrough]];
        case 6:
        case 7:
        case 8: // the magnitudes of the calculations, 1e-6 .. 1e18
            return {static_cast<std::uint16_t>(sign | (bits::kBias - 20 + (r >> 16) % 80)),
                    significand};
        default:
            break;
        }
        int exponent = static_cast<int>((r >> 8) % 0x7FFE) + 1;
        if (near != nullptr && (r & 0x100000) != 0) {
            const int base = near->signExponent & bits::kExponentMask;
            exponent = base + static_cast<int>((r >> 21) % 141) - 70;
            if (exponent < 1 || exponent > 0x7FFE)
                exponent = base == 0 ? 1 : base;
            if ((r & 0x80000000) != 0)
                significand = near->significand ^ (random_() >> (r >> 40) % 64);
            significand |= bits::kIntegerBit;
        }
        return {static_cast<std::uint16_t>(sign | exponent), significand};
    }

private:
    std::mt19937_64 random_;
};

} // namespace velmora::test
