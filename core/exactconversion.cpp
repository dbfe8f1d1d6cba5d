/*
 * Converts between 80-bit extended values and decimal digits with integer arithmetic only, apart
 * from one estimate of a power of ten, and rounds each result once, half to even. Decimal18 scales
 * a value to an 18-digit integer, first in 128 bits with ScaledFloor and, where the operands do
 * not fit, with the big integers of ScaledFloorExact. FromDecimal goes the other way: it writes
 * the number as a fraction of two big integers, divides, and rounds the quotient to 64 significand
 * bits. Neither handles a sign, and no state is kept between calls.
 */
#include "exactconversion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace velmora::exact
{

namespace
{

using bits::Bits;
using bits::kBias;
using bits::kIntegerBit;

// 1 + 63 bits: the subnormal unit is 2^-16445.
constexpr int kMinUnitExponent = 1 - kBias - 63;

// Little-endian base 2^32, no leading zero words; zero is empty.
class BigUint
{
public:
    BigUint() = default;
    explicit BigUint(std::uint64_t v)
    {
        while (v != 0) {
            words_.push_back(static_cast<std::uint32_t>(v));
            v >>= 32;
        }
    }

    bool isZero() const { return words_.empty(); }

    int bitLength() const
    {
        if (words_.empty())
            return 0;
        // Relies on the top word being non-zero: 2^32 is stored as {0, 1} and gives 32 + 1 = 33.
        return static_cast<int>(words_.size() - 1) * 32 + std::bit_width(words_.back());
    }

    bool bit(int i) const
    {
        const auto w = static_cast<size_t>(i / 32);
        // Positions above the number read as zero, which lets bitsFrom run past its end.
        return w < words_.size() && ((words_[w] >> (i % 32)) & 1u) != 0;
    }

    // True when any bit below position i is set.
    bool anyBelow(int i) const
    {
        const auto w = static_cast<size_t>(i / 32);
        for (size_t k = 0; k < std::min(w, words_.size()); ++k) {
            if (words_[k] != 0)
                return true;
        }
        // Checks the i % 32 low bits of the word that holds position i: for i = 35 that is word 1
        // with mask 7.
        return w < words_.size() && (words_[w] & ((std::uint32_t{1} << (i % 32)) - 1)) != 0;
    }

    // Bits [i, i + 64) as an integer.
    std::uint64_t bitsFrom(int i) const
    {
        std::uint64_t v = 0;
        for (int k = 63; k >= 0; --k)
            v = (v << 1) | (bit(i + k) ? 1u : 0u);
        return v;
    }

    void mulSmall(std::uint32_t m)
    {
        std::uint64_t carry = 0;
        for (auto& w : words_) {
            // Cannot overflow: (2^32 - 1)^2 plus a carry below 2^32 stays under 2^64.
            const std::uint64_t t = static_cast<std::uint64_t>(w) * m + carry;
            w = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        if (carry != 0)
            words_.push_back(static_cast<std::uint32_t>(carry));
        trim();
    }

    void addSmall(std::uint32_t a)
    {
        std::uint64_t carry = a;
        for (size_t i = 0; carry != 0; ++i) {
            // Covers both a carry out of the top word and adding to zero, which has no words.
            // Adding 0 appends nothing, so zero stays empty.
            if (i == words_.size())
                words_.push_back(0);
            const std::uint64_t t = static_cast<std::uint64_t>(words_[i]) + carry;
            words_[i] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
    }

    void mulPow10(int n)
    {
        // 10^9 is the largest power of ten that fits in 32 bits, so n = 20 takes two steps by 10^9
        // and two by 10.
        for (; n >= 9; n -= 9)
            mulSmall(1000000000u);
        for (; n > 0; --n)
            mulSmall(10u);
    }

    void shiftLeft(int n)
    {
        // Zero has to leave here: the words inserted below would give it leading zero words and
        // break isZero and compare.
        if (isZero() || n == 0)
            return;
        const auto wordShift = static_cast<size_t>(n / 32);
        const int bitShift = n % 32;
        words_.insert(words_.begin(), wordShift, 0);
        // A whole-word shift is finished already, and the carry would need a shift by 32, which is
        // undefined for a 32-bit word.
        if (bitShift != 0) {
            std::uint32_t carry = 0;
            for (size_t i = wordShift; i < words_.size(); ++i) {
                const std::uint32_t w = words_[i];
                words_[i] = (w << bitShift) | carry;
                carry = w >> (32 - bitShift);
            }
            if (carry != 0)
                words_.push_back(carry);
        }
    }

    void shiftRightOne()
    {
        for (size_t i = 0; i < words_.size(); ++i) {
            // Going upwards, the next word is still unshifted when its lowest bit is taken over.
            const std::uint32_t next = i + 1 < words_.size() ? words_[i + 1] : 0;
            words_[i] = (words_[i] >> 1) | (next << 31);
        }
        trim();
    }

    // this -= other, other <= this.
    void subtract(const BigUint& other)
    {
        std::int64_t borrow = 0;
        for (size_t i = 0; i < words_.size(); ++i) {
            std::int64_t t = static_cast<std::int64_t>(words_[i]) - borrow -
                             (i < other.words_.size() ? other.words_[i] : 0);
            borrow = t < 0 ? 1 : 0;
            if (t < 0)
                t += std::int64_t{1} << 32;
            words_[i] = static_cast<std::uint32_t>(t);
        }
        trim();
    }

    friend int compare(const BigUint& a, const BigUint& b)
    {
        // Comparing lengths first is right only because no number has leading zero words.
        if (a.words_.size() != b.words_.size())
            return a.words_.size() < b.words_.size() ? -1 : 1;
        for (size_t i = a.words_.size(); i-- > 0;) {
            if (a.words_[i] != b.words_[i])
                return a.words_[i] < b.words_[i] ? -1 : 1;
        }
        return 0;
    }

private:
    void trim()
    {
        while (!words_.empty() && words_.back() == 0)
            words_.pop_back();
    }

    std::vector<std::uint32_t> words_;
};

__extension__ typedef unsigned __int128 Uint128;

constexpr std::uint64_t kTenTo17 = 100000000000000000u;
constexpr std::uint64_t kTenTo18 = 1000000000000000000u;

// Exact up to k = 27, as 5^27 is about 7.45e18 and below 2^63; 5^28 no longer fits in 64 bits.
// ScaledFloor checks this bound before it calls.
std::uint64_t Pow5(int k)
{
    std::uint64_t p = 1;
    for (int i = 0; i < k; ++i)
        p *= 5;
    return p;
}

// Fills from the right and pads with zeros; n must be below 10^18, or its leading digits are lost.
void WriteDigits(std::uint64_t n, char (&digits)[18])
{
    for (int i = 17; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
}

// floor(m * 2^q * 10^k) in 128-bit integers, and how the rest compares with
// one half; false when the operands do not fit.
bool ScaledFloor(std::uint64_t m, int q, int k, Uint128& whole, int& restVsHalf)
{
    // Stands for "below half", which is also right where the scaling is exact and no rest is left.
    restVsHalf = -1;
    if (k >= 0) {
        if (k > 27)
            return false;
        // 10^k is split into 5^k * 2^k: only the power of five is multiplied in, and the power of
        // two joins q as a shift. The product stays below 2^64 * 2^63 = 2^127.
        const Uint128 product = static_cast<Uint128>(m) * Pow5(k);
        const int t = q + k;
        if (t >= 0) {
            // Refuses a left shift that would push the product past 127 bits.
            if (t >= 64 || (product >> (127 - t)) != 0)
                return false;
            whole = product << t;
        } else {
            const int s = -t;
            if (s >= 127)
                return false;
            whole = product >> s;
            const Uint128 rest = product & ((static_cast<Uint128>(1) << s) - 1);
            const Uint128 half = static_cast<Uint128>(1) << (s - 1);
            restVsHalf = rest < half ? -1 : rest > half ? 1 : 0;
        }
        return true;
    }
    const int j = -k;
    // These limits keep the numerator below 2^127 and the denominator below 2^(63 + 27 + 36) =
    // 2^126, so that doubling the rest below cannot overflow.
    if (j > 27 || q > 63 || q < -36)
        return false;
    const Uint128 num = static_cast<Uint128>(m) << std::max(q, 0);
    const Uint128 den = (static_cast<Uint128>(Pow5(j)) << j) << std::max(-q, 0);
    whole = num / den;
    const Uint128 rest = num % den;
    restVsHalf = 2 * rest < den ? -1 : 2 * rest > den ? 1 : 0;
    return true;
}

// The same as ScaledFloor in big integers, for the ends of the range; false
// when the quotient would exceed 2^62.
bool ScaledFloorExact(std::uint64_t m, int q, int k, std::uint64_t& whole, int& restVsHalf)
{
    BigUint num(m);
    BigUint den(1);
    if (k >= 0)
        num.mulPow10(k);
    else
        den.mulPow10(-k);
    if (q >= 0)
        num.shiftLeft(q);
    else
        den.shiftLeft(-q);
    // With bit lengths at most 61 apart the quotient is below 2^62, so the 63 steps of the
    // division cover all of it.
    if (num.bitLength() - den.bitLength() > 61)
        return false;
    // Long division, one quotient bit per step.
    std::uint64_t quotient = 0;
    // Starts at den * 2^62 and is halved after each step, so it equals den * 2^i when bit i is
    // decided.
    BigUint step = den;
    step.shiftLeft(62);
    for (int i = 62; i >= 0; --i) {
        if (compare(num, step) >= 0) {
            num.subtract(step);
            quotient |= std::uint64_t{1} << i;
        }
        step.shiftRightOne();
    }
    num.shiftLeft(1); // twice the remainder against the divisor
    restVsHalf = compare(num, den);
    whole = quotient;
    return true;
}

} // namespace

int Decimal18(Bits value, char (&digits)[18])
{
    const int e = value.signExponent & bits::kExponentMask;
    const std::uint64_t m = value.significand;
    // The value is m * 2^q. Exponent field 0 shares the unit of field 1, hence the separate case.
    const int q = e == 0 ? kMinUnitExponent : e - kBias - 63;
    // 2^b <= value < 2^(b+1), so value >= 10^d for d = floor(b * log10 2):
    // k = 17 - d brings value * 10^k to 18 digits or a few more.
    const int b = q + static_cast<int>(std::bit_width(m)) - 1;
    // The constant is log10 2. For 1000, b = 9 gives d = 2 and k = 15, which is one too many: n
    // comes out as 10^18, the next attempt uses k = 14, finds 10^17 and returns 4.
    const int d = static_cast<int>(std::floor(b * 0.30102999566398120));
    int k = 17 - d;
    for (int attempt = 0; attempt < 6; ++attempt) {
        std::uint64_t n = 0;
        int restVsHalf = 0;
        Uint128 fast = 0;
        if (ScaledFloor(m, q, k, fast, restVsHalf)) {
            if (fast >= kTenTo18) {
                --k;
                continue;
            }
            n = static_cast<std::uint64_t>(fast);
        } else if (!ScaledFloorExact(m, q, k, n, restVsHalf) || n >= kTenTo18) {
            --k;
            continue;
        }
        // Fewer than 18 digits, so the scaling was too small. The test comes before rounding,
        // because rest and digits must belong to the same k.
        if (n < kTenTo17) {
            ++k;
            continue;
        }
        if (restVsHalf > 0 || (restVsHalf == 0 && (n & 1u) != 0))
            ++n;
        // Rounding up eighteen nines gives a 19-digit number; it is written as 1 followed by
        // zeros, with the exponent one higher.
        if (n == kTenTo18) {
            WriteDigits(kTenTo17, digits);
            return 19 - k;
        }
        WriteDigits(n, digits);
        return 18 - k;
    }
    // Not reached: the estimate of k is never more than one off.
    std::abort();
}

// Returns the value nearest to digits * 10^power, where digits holds only '0' to '9'. An empty or
// all-zero text gives zero.
Bits FromDecimal(std::string_view digits, std::int64_t power)
{
    const auto first = digits.find_first_not_of('0');
    if (first == std::string_view::npos)
        return {};
    digits.remove_prefix(first);
    const auto last = digits.find_last_not_of('0');
    // Trailing zeros move into the power: "1200" with power 0 becomes "12" with power 2. This also
    // leaves a non-zero last digit, which the cut further down depends on.
    power += static_cast<std::int64_t>(digits.size() - 1 - last);
    digits = digits.substr(0, last + 1);

    // The value lies in [10^(top-1), 10^top).
    const std::int64_t top = static_cast<std::int64_t>(digits.size()) + power;
    // Such values are beyond the largest finite one or below half the smallest subnormal. Leaving
    // early also bounds the power, so that it fits an int later and the big integers stay small.
    if (top > 4934)
        return bits::kInfinity;
    if (top < -4952)
        return {};

    // An exact halfway point between two extended values has at most about
    // 11 500 significant digits; digits beyond that only matter as "more".
    constexpr size_t kKeep = 12000;
    std::string kept(digits.substr(0, std::min(digits.size(), kKeep)));
    if (digits.size() > kKeep) {
        // The cut digits are made up for in the power, less one for the appended 1. That 1 keeps a
        // number just above a halfway point from looking like an exact tie.
        power += static_cast<std::int64_t>(digits.size() - kKeep);
        kept += '1'; // something non-zero was dropped
        --power;
    }

    BigUint n;
    // Takes nine digits at a time, with a shorter last group: "12345678901" gives 123456789, then
    // 123456789 * 100 + 1.
    for (size_t i = 0; i < kept.size(); i += 9) {
        const size_t len = std::min<size_t>(9, kept.size() - i);
        std::uint32_t chunk = 0;
        std::uint32_t scale = 1;
        for (size_t j = 0; j < len; ++j) {
            chunk = chunk * 10 + static_cast<std::uint32_t>(kept[i + j] - '0');
            scale *= 10;
        }
        n.mulSmall(scale);
        n.addSmall(chunk);
    }

    // value = num / den.
    BigUint num = n;
    BigUint den(1);
    const int p = static_cast<int>(power);
    if (p >= 0)
        num.mulPow10(p);
    else
        den.mulPow10(-p);

    // num * 2^shift / den lies in (2^64, 2^66): 64 significand bits and at
    // least one more for the rounding.
    const int shift = 65 - (num.bitLength() - den.bitLength());
    BigUint a = num;
    BigUint d = den;
    if (shift >= 0)
        a.shiftLeft(shift);
    else
        d.shiftLeft(-shift);
    // Long division, 66 quotient bits at most.
    std::uint64_t quotientHigh = 0; // bits above 64
    std::uint64_t quotient = 0;
    // The quotient can need 66 bits, so bits 65 and 64 go to the high part and the rest to the low
    // one.
    for (int i = 65; i >= 0; --i) {
        BigUint t = d;
        t.shiftLeft(i);
        if (compare(a, t) >= 0) {
            a.subtract(t);
            if (i >= 64)
                quotientHigh |= std::uint64_t{1} << (i - 64);
            else
                quotient |= std::uint64_t{1} << i;
        }
    }
    // Any rest means the true value lies above the quotient, which decides a case that otherwise
    // looks like a tie.
    const bool remainder = !a.isZero();

    // value = (quotientHigh * 2^64 + quotient) * 2^-shift, plus a remainder.
    BigUint whole(quotientHigh);
    // The quotient is put together in 32-bit halves, as addSmall takes no more at once.
    whole.shiftLeft(32);
    whole.addSmall(static_cast<std::uint32_t>(quotient >> 32));
    whole.shiftLeft(32);
    whole.addSmall(static_cast<std::uint32_t>(quotient));

    const int length = whole.bitLength();         // 65 or 66
    // For the value 1, shift is 65 and the quotient 2^65, so length is 66, the unit exponent -63
    // and two bits are dropped. That leaves significand 2^63 and an exponent field equal to the
    // bias.
    const int unitExponent = length - shift - 64; // exponent of the lowest kept bit
    int drop = length - 64;                       // bits below the significand
    int resultExponent = unitExponent;
    // Below the normal range the unit cannot shrink further, so more bits are dropped instead.
    // Doing this before rounding avoids rounding twice.
    if (unitExponent < kMinUnitExponent) {
        drop += kMinUnitExponent - unitExponent;
        resultExponent = kMinUnitExponent;
    }
    std::uint64_t significand = 0;
    bool roundUp = false;
    // With drop above length the value is under half the smallest unit and becomes zero. With drop
    // equal to length no bit is kept, but the half bit can still round up to one unit.
    if (drop <= length) {
        significand = whole.bitsFrom(drop);
        const bool half = whole.bit(drop - 1);
        const bool below = whole.anyBelow(drop - 1) || remainder;
        roundUp = half && (below || (significand & 1u) != 0);
    }
    if (roundUp) {
        ++significand;
        // A significand of all ones wraps to 0; the true result is 2^64 units, stored as 2^63 with
        // the exponent one higher.
        if (significand == 0) { // carried out of 64 bits
            significand = kIntegerBit;
            ++resultExponent;
        }
    }
    if (significand == 0)
        return {};
    // Without the integer bit it is a subnormal: exponent field 0.
    const int field = (significand & kIntegerBit) != 0 ? resultExponent + 63 + kBias : 0;
    // Checked after rounding, which can itself carry the largest exponent over into infinity.
    if (field >= bits::kExponentMask)
        return bits::kInfinity;
    return {static_cast<std::uint16_t>(field), significand};
}

} // namespace velmora::exact
