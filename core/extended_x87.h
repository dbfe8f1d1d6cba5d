/*
 * Wraps a long double so that arithmetic, comparisons and classification are the compiler's own,
 * while the bit-level view goes through memcpy. fromBits and the two accessors rely on the same
 * little-endian layout, with the significand in bytes 0 to 7 and the sign and exponent in bytes 8
 * and 9, so they must change together. toBits and fromBits are the bridge to the integer code that
 * does the decimal conversions.
 */
#pragma once

// The x87 backend of Extended: long double where it is the 80-bit format
// (x86 and x86-64 with GCC or Clang, MinGW-w64). The hardware does the
// arithmetic; the decimal conversions are the project's own exact code.

#include "extendedbackend.h"
#include "extendedbits.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#if LDBL_MANT_DIG != 64
#error "the x87 backend needs long double in the 80-bit format; configure VELMORA_EXTENDED=mpfr"
#endif

namespace velmora
{

class X87Extended
{
public:
    X87Extended() = default;
    X87Extended(double v) : v_(v) {}       // NOLINT: exact, as in the x87 format itself
    X87Extended(std::int32_t v) : v_(v) {} // NOLINT: exact
    // Explicit, unlike the two constructors above, so a long double does not turn into an
    // X87Extended unnoticed.
    explicit X87Extended(long double v) : v_(v) {}

    static X87Extended fromUint64(std::uint64_t v)
    {
        // Exact for every input, since the significand has 64 bits.
        return X87Extended(static_cast<long double>(v));
    }

    static X87Extended fromBits(std::uint16_t signExponent, std::uint64_t significand)
    {
        // A long double takes up more than its 10 value bytes; the zero fill gives the padding a
        // defined content before the whole object is copied. The value 1 is signExponent 0x3FFF
        // with significand 0x8000000000000000.
        unsigned char raw[sizeof(long double)] = {};
        std::memcpy(raw, &significand, sizeof significand);
        std::memcpy(raw + 8, &signExponent, sizeof signExponent);
        long double v;
        std::memcpy(&v, raw, sizeof v);
        return X87Extended(v);
    }
    static X87Extended fromBits(bits::Bits b) { return fromBits(b.signExponent, b.significand); }

    std::uint16_t signExponent() const
    {
        std::uint16_t se;
        // Reads only the two bytes after the significand, so the padding never reaches the result.
        std::memcpy(&se, reinterpret_cast<const unsigned char*>(&v_) + 8, sizeof se);
        return se;
    }
    std::uint64_t significand() const
    {
        std::uint64_t m;
        std::memcpy(&m, &v_, sizeof m);
        return m;
    }
    bits::Bits toBits() const { return {signExponent(), significand()}; }

    bool isNan() const { return std::isnan(v_); }
    bool isInf() const { return std::isinf(v_); }
    bool isZero() const { return v_ == 0; }
    // Unlike v_ < 0, this is also true for negative zero.
    bool signBit() const { return std::signbit(v_); }

    // One rounding, as an x87 store to a double.
    explicit operator double() const { return static_cast<double>(v_); }

    X87Extended abs() const { return X87Extended(std::fabs(v_)); }
    X87Extended operator-() const { return X87Extended(-v_); }
    X87Extended& operator+=(X87Extended o)
    {
        v_ += o.v_;
        return *this;
    }
    X87Extended& operator-=(X87Extended o)
    {
        v_ -= o.v_;
        return *this;
    }
    X87Extended& operator*=(X87Extended o)
    {
        v_ *= o.v_;
        return *this;
    }
    X87Extended& operator/=(X87Extended o)
    {
        v_ /= o.v_;
        return *this;
    }
    friend X87Extended operator+(X87Extended a, X87Extended b) { return X87Extended(a.v_ + b.v_); }
    friend X87Extended operator-(X87Extended a, X87Extended b) { return X87Extended(a.v_ - b.v_); }
    friend X87Extended operator*(X87Extended a, X87Extended b) { return X87Extended(a.v_ * b.v_); }
    friend X87Extended operator/(X87Extended a, X87Extended b) { return X87Extended(a.v_ / b.v_); }
    // The built-in comparisons treat +0 and -0 as equal. With a NaN on either side != is true and
    // the other five are false, which matches the result 2 of bits::Compare.
    friend bool operator==(X87Extended a, X87Extended b) { return a.v_ == b.v_; }
    friend bool operator!=(X87Extended a, X87Extended b) { return a.v_ != b.v_; }
    friend bool operator<(X87Extended a, X87Extended b) { return a.v_ < b.v_; }
    friend bool operator<=(X87Extended a, X87Extended b) { return a.v_ <= b.v_; }
    friend bool operator>(X87Extended a, X87Extended b) { return a.v_ > b.v_; }
    friend bool operator>=(X87Extended a, X87Extended b) { return a.v_ >= b.v_; }

    // The decimal conversions of the number texts (see exactconversion.h).
    int decimal18(char (&digits)[18]) const;
    static X87Extended fromDecimal(std::string_view digits, std::int64_t power);

private:
    // A default-constructed value is +0, not indeterminate.
    long double v_ = 0;
};

static_assert(ExtendedBackend<X87Extended>);

} // namespace velmora
