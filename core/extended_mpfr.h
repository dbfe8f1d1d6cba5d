#pragma once

// The mpfr backend of Extended: the x87 80-bit format emulated with GNU MPFR
// (64-bit precision, the x87 exponent range with subnormals, round to nearest
// even), for machines whose long double is another format. A value is kept
// as its x87 bit pattern; every rounded operation goes through MPFR, so the
// results are the x87 ones bit for bit. NaNs are not told apart: every NaN
// result is the x87 default NaN.

#include "extendedbackend.h"
#include "extendedbits.h"

#include <cstdint>
#include <string_view>

namespace velmora
{

class MpfrExtended
{
public:
    MpfrExtended() = default;
    MpfrExtended(double v);       // NOLINT: exact
    MpfrExtended(std::int32_t v); // NOLINT: exact

    static MpfrExtended fromUint64(std::uint64_t v) { return fromBits(bits::FromUint64(v)); }
    static MpfrExtended fromBits(std::uint16_t signExponent, std::uint64_t significand)
    {
        MpfrExtended x;
        x.b_ = {signExponent, significand};
        return x;
    }
    static MpfrExtended fromBits(bits::Bits b) { return fromBits(b.signExponent, b.significand); }

    std::uint16_t signExponent() const { return b_.signExponent; }
    std::uint64_t significand() const { return b_.significand; }
    bits::Bits toBits() const { return b_; }

    bool isNan() const { return bits::IsNan(b_); }
    bool isInf() const { return bits::IsInf(b_); }
    bool isZero() const { return bits::IsZero(b_); }
    bool signBit() const { return bits::IsNegative(b_); }

    // One rounding, as an x87 store to a double.
    explicit operator double() const;

    MpfrExtended abs() const
    {
        return fromBits(b_.signExponent & bits::kExponentMask, b_.significand);
    }
    MpfrExtended operator-() const
    {
        return fromBits(static_cast<std::uint16_t>(b_.signExponent ^ bits::kSignBit),
                        b_.significand);
    }
    MpfrExtended& operator+=(MpfrExtended o) { return *this = *this + o; }
    MpfrExtended& operator-=(MpfrExtended o) { return *this = *this - o; }
    MpfrExtended& operator*=(MpfrExtended o) { return *this = *this * o; }
    MpfrExtended& operator/=(MpfrExtended o) { return *this = *this / o; }
    friend MpfrExtended operator+(MpfrExtended a, MpfrExtended b);
    friend MpfrExtended operator-(MpfrExtended a, MpfrExtended b);
    friend MpfrExtended operator*(MpfrExtended a, MpfrExtended b);
    friend MpfrExtended operator/(MpfrExtended a, MpfrExtended b);
    friend bool operator==(MpfrExtended a, MpfrExtended b)
    {
        return bits::Compare(a.b_, b.b_) == 0;
    }
    friend bool operator!=(MpfrExtended a, MpfrExtended b) { return !(a == b); }
    friend bool operator<(MpfrExtended a, MpfrExtended b)
    {
        return bits::Compare(a.b_, b.b_) == -1;
    }
    friend bool operator<=(MpfrExtended a, MpfrExtended b)
    {
        const int c = bits::Compare(a.b_, b.b_);
        return c == -1 || c == 0;
    }
    friend bool operator>(MpfrExtended a, MpfrExtended b) { return bits::Compare(a.b_, b.b_) == 1; }
    friend bool operator>=(MpfrExtended a, MpfrExtended b)
    {
        const int c = bits::Compare(a.b_, b.b_);
        return c == 1 || c == 0;
    }

    // The decimal conversions of the number texts: the 18 digits of
    // FormatNumber from the exact integer code (MPFR's own are several times
    // slower), long texts of ParseNumber through MPFR.
    int decimal18(char (&digits)[18]) const;
    static MpfrExtended fromDecimal(std::string_view digits, std::int64_t power);

private:
    bits::Bits b_;
};

// The 18 digits as MPFR writes them: a second, independent yardstick for the
// exact code, used by the differential test.
int MpfrDecimal18(MpfrExtended value, char (&digits)[18]);

static_assert(ExtendedBackend<MpfrExtended>);

} // namespace velmora
