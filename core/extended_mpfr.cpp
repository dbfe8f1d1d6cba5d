/*
 * Turns each arithmetic operation into one MPFR call between two bit-pattern conversions. Operands
 * are unpacked into stack Numbers, the MPFR function rounds to 64 bits and reports the direction
 * in its ternary value, and Finish uses that value to fit the result to the format's range and
 * subnormals before it is packed again. UseX87Range has to run first, because the exponent limits
 * are thread state that other MPFR code may have changed. Construction from double and int32 is
 * exact and works on the bits alone, without MPFR.
 */
#include "extended_mpfr.h"

#include "exactconversion.h"

#include <mpfr.h>

#include <bit>
#include <cstring>
#include <string>

namespace velmora
{

namespace
{

using bits::Bits;

constexpr mpfr_prec_t kPrecision = 64;
// MPFR writes x = 0.1b... * 2^exp: the x87 exponent field E is exp + 16382.
constexpr mpfr_exp_t kExponentOffset = bits::kBias - 1;
// The smallest subnormal 2^-16445 is 0.1b * 2^-16444; the largest value is below 2^16384.
constexpr mpfr_exp_t kEmin = -16444;
constexpr mpfr_exp_t kEmax = 16384;

constexpr int kLimbBits = GMP_NUMB_BITS;
// Rounded up: one limb of 64 bits, or (64 + 31) / 32 = 2 limbs of 32 bits.
constexpr int kLimbs = (64 + kLimbBits - 1) / kLimbBits;
static_assert(kLimbBits == 64 || kLimbBits == 32, "MPFR limbs of 32 or 64 bits");

// An MPFR number on the stack with room for 64 bits, no allocation.
class Number
{
public:
    Number() { mpfr_custom_init_set(x_, MPFR_ZERO_KIND, 0, kPrecision, limbs_); }
    // x_ points into this object's own limbs_, so a member-wise copy would refer to the limbs of
    // another Number.
    Number(const Number&) = delete;
    Number& operator=(const Number&) = delete;

    // The sign goes into the sign of the MPFR kind, so negative zero and negative infinity
    // survive. A NaN loses its sign and payload here.
    explicit Number(Bits b)
    {
        const int field = b.signExponent & bits::kExponentMask;
        const int sign = bits::IsNegative(b) ? -1 : 1;
        if (bits::IsNan(b)) {
            mpfr_custom_init_set(x_, MPFR_NAN_KIND, 0, kPrecision, limbs_);
        } else if (bits::IsInf(b)) {
            mpfr_custom_init_set(x_, sign * MPFR_INF_KIND, 0, kPrecision, limbs_);
        } else if (bits::IsZero(b)) {
            mpfr_custom_init_set(x_, sign * MPFR_ZERO_KIND, 0, kPrecision, limbs_);
        } else {
            // Subnormals (field 0) share the exponent of the smallest normal.
            const int shift = std::countl_zero(b.significand);
            // For the value 1 (field 16383, significand 2^63) exp is 1, that is 0.1b * 2^1. The
            // smallest subnormal has significand 1, so shift is 63 and exp is 1 - 16382 - 63 =
            // -16444, exactly kEmin.
            const mpfr_exp_t exp = (field == 0 ? 1 : field) - kExponentOffset - shift;
            // MPFR requires the top bit of a regular significand to be set, so leading zeros are
            // shifted out and exp above makes up for them.
            store(b.significand << shift);
            mpfr_custom_init_set(x_, sign * MPFR_REGULAR_KIND, exp, kPrecision, limbs_);
        }
    }

    mpfr_ptr get() { return x_; }

    Bits toBits() const
    {
        const int kind = mpfr_custom_get_kind(x_);
        const auto sign = static_cast<std::uint16_t>(kind < 0 ? bits::kSignBit : 0);
        switch (kind < 0 ? -kind : kind) {
        case MPFR_NAN_KIND:
            return bits::kDefaultNan;
        case MPFR_INF_KIND:
            return {static_cast<std::uint16_t>(sign | bits::kInfinity.signExponent),
                    bits::kInfinity.significand};
        case MPFR_ZERO_KIND:
            return {sign, 0};
        default:
            break;
        }
        std::uint64_t significand = load();
        mpfr_exp_t field = mpfr_custom_get_exp(x_) + kExponentOffset;
        // The smallest subnormal gives field -16444 + 16382 = -62, so its significand 2^63 moves
        // right by 63 and becomes 1. Results held to kEmin never need a shift of 64, which would
        // be undefined.
        if (field <= 0) {
            // Subnormal: mpfr_subnormalize has already cleared the bits shifted out.
            significand >>= 1 - field;
            field = 0;
        }
        return {static_cast<std::uint16_t>(sign | field), significand};
    }

private:
    // MPFR stores the least significant limb first; load() reads the limbs back in the same order.
    void store(std::uint64_t significand)
    {
        if constexpr (kLimbs == 1) {
            limbs_[0] = static_cast<mp_limb_t>(significand);
        } else {
            limbs_[0] = static_cast<mp_limb_t>(significand & 0xFFFFFFFFu);
            limbs_[kLimbs - 1] = static_cast<mp_limb_t>(significand >> 32);
        }
    }

    std::uint64_t load() const
    {
        const auto* limbs = static_cast<const mp_limb_t*>(mpfr_custom_get_significand(x_));
        if constexpr (kLimbs == 1)
            return static_cast<std::uint64_t>(limbs[0]);
        else
            return (static_cast<std::uint64_t>(limbs[kLimbs - 1]) << 32) | limbs[0];
    }

    mp_limb_t limbs_[kLimbs] = {};
    mpfr_t x_;
};

// The x87 exponent range, set for every operation: MPFR keeps it per thread.
void UseX87Range()
{
    mpfr_set_emin(kEmin);
    mpfr_set_emax(kEmax);
}

// Rounds an exactly computed MPFR result into the x87 format: range first,
// then subnormals (with the ternary value, so there is one rounding only).
Bits Finish(Number& r, int ternary)
{
    ternary = mpfr_check_range(r.get(), ternary, MPFR_RNDN);
    mpfr_subnormalize(r.get(), ternary, MPFR_RNDN);
    return r.toBits();
}

template <typename Op> MpfrExtended Apply(MpfrExtended a, MpfrExtended b, Op op)
{
    UseX87Range();
    Number x(a.toBits());
    Number y(b.toBits());
    // The 64-bit precision of r is what makes op round to the width of the x87 significand.
    Number r;
    const int ternary = op(r.get(), x.get(), y.get(), MPFR_RNDN);
    return MpfrExtended::fromBits(Finish(r, ternary));
}

} // namespace

// Rebuilds the double field by field. Its 52 fraction bits move up by 11 to sit just below the
// explicit integer bit, so nothing is rounded.
MpfrExtended::MpfrExtended(double v)
{
    std::uint64_t raw;
    std::memcpy(&raw, &v, sizeof raw);
    const auto sign = static_cast<std::uint16_t>((raw >> 63) != 0 ? bits::kSignBit : 0);
    const int field = static_cast<int>((raw >> 52) & 0x7FF);
    const std::uint64_t fraction = raw & ((std::uint64_t{1} << 52) - 1);
    // Infinity has only the integer bit set. A NaN also gets the bit below it, which makes it
    // quiet, and keeps its shifted payload.
    if (field == 0x7FF) {
        b_ = fraction == 0
                 ? Bits{static_cast<std::uint16_t>(sign | bits::kExponentMask), bits::kIntegerBit}
                 : Bits{static_cast<std::uint16_t>(sign | bits::kExponentMask),
                        bits::kIntegerBit | (bits::kIntegerBit >> 1) | (fraction << 11)};
    } else if (field == 0 && fraction == 0) {
        b_ = {sign, 0};
    } else if (field == 0) {
        // A double subnormal is a normal extended value.
        const int shift = std::countl_zero(fraction);
        // The smallest double, 2^-1074, has fraction 1 and shift 63: the exponent is 16383 - 1022
        // - 52 = 15309, which stands for 2^(15309 - 16383) = 2^-1074.
        b_ = {static_cast<std::uint16_t>(sign | (bits::kBias - 1022 - (shift - 11))),
              fraction << shift};
    } else {
        b_ = {static_cast<std::uint16_t>(sign | (field - 1023 + bits::kBias)),
              bits::kIntegerBit | (fraction << 11)};
    }
}

MpfrExtended::MpfrExtended(std::int32_t v)
{
    // Widening before the negation keeps the most negative integer correct: -2147483648 gives the
    // magnitude 2147483648, which int32 cannot hold.
    const std::uint64_t magnitude =
        v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(static_cast<std::int64_t>(v))
              : static_cast<std::uint64_t>(v);
    b_ = bits::FromUint64(magnitude);
    if (v < 0)
        b_.signExponent |= bits::kSignBit;
}

MpfrExtended::operator double() const
{
    UseX87Range();
    Number x(b_);
    return mpfr_get_d(x.get(), MPFR_RNDN);
}

MpfrExtended operator+(MpfrExtended a, MpfrExtended b)
{
    return Apply(a, b, mpfr_add);
}

MpfrExtended operator-(MpfrExtended a, MpfrExtended b)
{
    return Apply(a, b, mpfr_sub);
}

MpfrExtended operator*(MpfrExtended a, MpfrExtended b)
{
    return Apply(a, b, mpfr_mul);
}

MpfrExtended operator/(MpfrExtended a, MpfrExtended b)
{
    return Apply(a, b, mpfr_div);
}

// The digits carry no sign, so only the magnitude is converted. The value must be finite and
// non-zero, as Decimal18 requires.
int MpfrExtended::decimal18(char (&digits)[18]) const
{
    return exact::Decimal18(abs().toBits(), digits);
}

int MpfrDecimal18(MpfrExtended value, char (&digits)[18])
{
    UseX87Range();
    Number x(value.abs().toBits());
    // mpfr_get_str needs two bytes beyond the digits, for a possible minus sign and the
    // terminating zero. The magnitude has no minus sign, so the digits start at buffer[0].
    char buffer[18 + 2];
    mpfr_exp_t exponent = 0;
    mpfr_get_str(buffer, &exponent, 10, 18, x.get(), MPFR_RNDN);
    std::memcpy(digits, buffer, 18);
    return static_cast<int>(exponent);
}

MpfrExtended MpfrExtended::fromDecimal(std::string_view digits, std::int64_t power)
{
    UseX87Range();
    // MPFR reads a zero-terminated string, so the view is copied and the power is appended as an
    // exponent: "125" with power -1 becomes "125e-1", or 12.5. Empty digits read as zero.
    std::string text(digits.empty() ? std::string_view("0") : digits);
    text += 'e';
    text += std::to_string(power);
    Number r;
    const int ternary = mpfr_strtofr(r.get(), text.c_str(), nullptr, 10, MPFR_RNDN);
    return fromBits(Finish(r, ternary));
}

} // namespace velmora
