/*
 * Gives the exact decimal digits of an 80-bit value, the text expected for it, and a verdict on
 * whether a value is the correctly rounded one for a decimal. All of it runs on whole numbers of
 * unlimited size, so nothing is rounded except where the code cuts digits on purpose. Towards
 * text, a value is split into mantissa and power of two, expanded, rounded and laid out. The other
 * way, the decimal is compared with the midpoints between the value and its neighbours. Digits and
 * exponent of a decimal mean 0.digits * 10^exponent throughout.
 */
#include "exactdecimal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#if VELMORA_HAVE_GMP
#include <gmp.h>
#endif

namespace velmora::test
{

namespace
{

#if VELMORA_HAVE_GMP
// GMP's integers: exact arithmetic that shares no code with the digit code
// under test (core/exactconversion.cpp), so a slip there cannot hide behind
// the same slip here.
class BigUint
{
public:
    BigUint() { mpz_init(v_); }
    explicit BigUint(std::uint64_t v)
    {
        mpz_init(v_);
        // Imported as one 8-byte word in native byte order, because GMP's own setter takes an
        // unsigned long, which has only 32 bits on some platforms.
        mpz_import(v_, 1, 1, sizeof v, 0, 0, &v);
    }
    // An mpz_t owns its memory; a member-wise copy would free it twice. With no move operations
    // declared, moves copy as well.
    BigUint(const BigUint& other) { mpz_init_set(v_, other.v_); }
    BigUint& operator=(const BigUint& other)
    {
        mpz_set(v_, other.v_);
        return *this;
    }
    ~BigUint() { mpz_clear(v_); }

    bool isZero() const { return mpz_sgn(v_) == 0; }
    void add(const BigUint& other) { mpz_add(v_, v_, other.v_); }
    void shiftLeft(int bits) { mpz_mul_2exp(v_, v_, static_cast<mp_bitcnt_t>(bits)); }
    void mulPow10(int n) { mulPow(10, n); }
    void mulPow5(int n) { mulPow(5, n); }

    std::string toDecimal() const
    {
        // The size estimate can be one digit too large, and the extra character holds the
        // terminating zero; the resize below cuts both off.
        std::string out(mpz_sizeinbase(v_, 10) + 1, '\0');
        mpz_get_str(out.data(), 10, v_);
        out.resize(std::strlen(out.c_str()));
        return out;
    }

    static BigUint fromDecimal(const std::string& digits)
    {
        BigUint b;
        // GMP refuses an empty string, but here it means zero and leaves b as initialised.
        if (!digits.empty() && mpz_set_str(b.v_, digits.c_str(), 10) != 0)
            throw std::invalid_argument("not decimal digits: " + digits);
        return b;
    }

    friend int compare(const BigUint& a, const BigUint& b)
    {
        const int c = mpz_cmp(a.v_, b.v_);
        return (c > 0) - (c < 0);
    }

private:
    // n must not be negative: the cast would turn it into a huge power. Callers negate negative
    // exponents first.
    void mulPow(unsigned long base, int n)
    {
        mpz_t power;
        mpz_init(power);
        mpz_ui_pow_ui(power, base, static_cast<unsigned long>(n));
        mpz_mul(v_, v_, power);
        mpz_clear(power);
    }

    mpz_t v_;
};
#else
// Without GMP (the Windows build: MinGW has none here): a copy of the core's
// own integer code (core/exactconversion.cpp), so there the yardstick is not
// independent of it: a slip in that code would be repeated here. The GMP
// yardstick of the Linux builds is what checks it.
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

    void mulSmall(std::uint32_t m)
    {
        std::uint64_t carry = 0;
        for (auto& w : words_) {
            // Cannot overflow: the largest word times the largest factor plus the largest carry is
            // still below 2^64.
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
        // Runs past the top word while a carry is left, adding words as needed. Adding 0 does
        // nothing, so zero stays empty.
        for (size_t i = 0; carry != 0; ++i) {
            if (i == words_.size())
                words_.push_back(0);
            const std::uint64_t t = static_cast<std::uint64_t>(words_[i]) + carry;
            words_[i] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
    }

    void add(const BigUint& other)
    {
        if (words_.size() < other.words_.size())
            words_.resize(other.words_.size(), 0);
        std::uint64_t carry = 0;
        for (size_t i = 0; i < words_.size(); ++i) {
            const std::uint64_t t = static_cast<std::uint64_t>(words_[i]) +
                                    (i < other.words_.size() ? other.words_[i] : 0) + carry;
            words_[i] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        if (carry != 0)
            words_.push_back(static_cast<std::uint32_t>(carry));
    }

    void shiftLeft(int bits)
    {
        // Zero has to stay without words; inserted zero words would make it look larger than other
        // numbers to compare.
        if (isZero() || bits == 0)
            return;
        const auto wordShift = static_cast<size_t>(bits / 32);
        const int bitShift = bits % 32;
        words_.insert(words_.begin(), wordShift, 0);
        // A shift by whole words must skip this loop, since shifting a 32-bit word right by 32 is
        // undefined.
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

    void mulPow10(int n)
    {
        // 10^9 is the largest power of ten that fits a 32-bit factor, so nine powers cost one
        // pass.
        for (; n >= 9; n -= 9)
            mulSmall(1000000000u);
        for (; n > 0; --n)
            mulSmall(10u);
    }

    void mulPow5(int n)
    {
        for (; n >= 13; n -= 13)
            mulSmall(1220703125u); // 5^13
        for (; n > 0; --n)
            mulSmall(5u);
    }

    std::string toDecimal() const
    {
        if (isZero())
            return "0";
        std::vector<std::uint32_t> w = words_;
        std::string out;
        // Divides by 10^9 from the top word down and writes each remainder as nine digits, lowest
        // first. 1000000007 leaves 7, then 1, giving "700000000100000000"; dropping the zeros at
        // the end and reversing restores the number.
        while (!w.empty()) {
            std::uint64_t rem = 0;
            for (size_t i = w.size(); i-- > 0;) {
                const std::uint64_t cur = (rem << 32) | w[i];
                w[i] = static_cast<std::uint32_t>(cur / 1000000000u);
                rem = cur % 1000000000u;
            }
            while (!w.empty() && w.back() == 0)
                w.pop_back();
            for (int k = 0; k < 9; ++k) {
                out += static_cast<char>('0' + rem % 10);
                rem /= 10;
            }
        }
        while (out.size() > 1 && out.back() == '0')
            out.pop_back();
        std::reverse(out.begin(), out.end());
        return out;
    }

    static BigUint fromDecimal(const std::string& digits)
    {
        BigUint b;
        for (char c : digits) {
            if (c < '0' || c > '9')
                throw std::invalid_argument("not decimal digits: " + digits);
            b.mulSmall(10u);
            b.addSmall(static_cast<std::uint32_t>(c - '0'));
        }
        return b;
    }

    friend int compare(const BigUint& a, const BigUint& b)
    {
        // The word count decides only because no number keeps leading zero words.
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
#endif

// |value| = mantissa * 2^exponent, exactly.
struct Binary {
    BigUint mantissa;
    int exponent = 0;
};

Binary ToBinary(bits::Bits value)
{
    const int field = value.signExponent & bits::kExponentMask;
    std::uint64_t m = value.significand;
    // Zero must leave here, as the loop below would never find a set bit.
    if (m == 0)
        return {};
    // The significand is taken as a 64-bit whole number, hence the 63. Subnormals share the scale
    // of exponent field 1. For 1.0, q starts at -63 and the 63 shifts below bring it to 0 with m =
    // 1.
    int q = (field == 0 ? 1 : field) - bits::kBias - 63;
    while ((m & 1u) == 0) {
        m >>= 1;
        ++q;
    }
    return {BigUint(m), q};
}

// The neighbours of a finite magnitude in the extended format.
bits::Bits NextDown(bits::Bits b)
{
    // Must not be called with zero, whose significand would wrap around. Below a power of two the
    // spacing halves, so the neighbour has the next lower exponent and all bits set; below the
    // smallest normal value it is the largest subnormal.
    int field = b.signExponent & bits::kExponentMask;
    if (b.significand == bits::kIntegerBit && field > 1)
        return {static_cast<std::uint16_t>(field - 1), ~std::uint64_t{0}};
    if (b.significand == bits::kIntegerBit && field == 1)
        field = 0;
    return {static_cast<std::uint16_t>(field), b.significand - 1};
}

bits::Bits NextUp(bits::Bits b)
{
    const int field = b.signExponent & bits::kExponentMask;
    // A full significand carries into the exponent. From the largest finite value this yields the
    // encoding of infinity, which IsCorrectlyRounded checks for.
    if (b.significand == ~std::uint64_t{0})
        return {static_cast<std::uint16_t>(field + 1), bits::kIntegerBit};
    const std::uint64_t m = b.significand + 1;
    return {static_cast<std::uint16_t>(field == 0 && m == bits::kIntegerBit ? 1 : field), m};
}

Binary Midpoint(const Binary& a, const Binary& b)
{
    // Both mantissas are brought to the lower exponent, and the halving goes into the exponent, so
    // no bit is lost: 3 * 2^0 and 1 * 2^2 give 7 * 2^-1 = 3.5.
    const int common = std::min(a.exponent, b.exponent);
    BigUint sum = a.mantissa;
    sum.shiftLeft(a.exponent - common);
    BigUint other = b.mantissa;
    other.shiftLeft(b.exponent - common);
    sum.add(other);
    return {sum, common - 1};
}

// Sign of n * 10^p - m * 2^q.
int CompareDecimalBinary(BigUint n, int p, const Binary& binary)
{
    // A negative power is multiplied onto the other side, which keeps both sides whole. For 5 *
    // 10^-1 against 1 * 2^-1 both become 10, so they are equal.
    BigUint m = binary.mantissa;
    if (p >= 0)
        n.mulPow10(p);
    else
        m.mulPow10(-p);
    if (binary.exponent >= 0)
        m.shiftLeft(binary.exponent);
    else
        n.shiftLeft(-binary.exponent);
    return compare(n, m);
}

bool IsCorrectlyRounded(bits::Bits value, const BigUint& n, int p)
{
    // Only the magnitude is judged; the sign is dropped. Infinity and NaN are refused whatever the
    // decimal is.
    value.signExponent &= bits::kExponentMask;
    if (bits::IsInf(value) || bits::IsNan(value))
        return false;
    if (n.isZero())
        return bits::IsZero(value);
    const bool zero = bits::IsZero(value);
    const bits::Bits above = NextUp(value);
    const Binary self = ToBinary(value);
    const Binary low = zero ? Binary{} : Midpoint(ToBinary(NextDown(value)), self);
    Binary high;
    if (bits::IsInf(above)) {
        // Past the largest value: the overflow threshold is half a spacing up,
        // that is the midpoint with 2^16384.
        high = Midpoint(self, Binary{BigUint(1), 16384});
    } else {
        high = Midpoint(self, ToBinary(above));
    }
    // The last significand bit is always the unit of the format, subnormals included.
    const bool even = (value.significand & 1u) == 0;
    // Zero has no lower midpoint, and n is above zero here, so the lower test counts as passed.
    const int vsLow = zero ? 1 : CompareDecimalBinary(n, p, low);
    const int vsHigh = CompareDecimalBinary(n, p, high);
    if (vsLow > 0 && vsHigh < 0)
        return true;
    // A decimal exactly on a midpoint belongs to the neighbour with the even significand. The
    // largest finite value is odd, so a decimal on the overflow threshold is not accepted for it.
    return even && ((vsLow == 0 && vsHigh < 0) || vsHigh == 0);
}

// Adds one unit in the last digit; a carry out of the first digit leaves "1".
void Increment(std::string& digits, int& exponent)
{
    // "129" becomes "130"; "999" becomes "1" with the exponent one higher, as 0.999 turns into 0.1
    // * 10^1.
    size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9')
        digits[--i] = '0';
    if (i == 0) {
        digits.assign(1, '1');
        ++exponent;
    } else {
        ++digits[i - 1];
    }
}

void StripTrailingZeros(std::string& digits)
{
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
}

} // namespace

Decimal ExactDecimal(bits::Bits value)
{
    const Binary b = ToBinary(value);
    if (b.mantissa.isZero())
        return {};
    BigUint n = b.mantissa;
    int scale = 0; // value = n * 10^scale
    if (b.exponent >= 0) {
        n.shiftLeft(b.exponent);
    } else {
        // 2^-k equals 5^k * 10^-k, so the digits stay whole: 0.375 is 3 * 2^-3, giving 3 * 125 =
        // 375 with scale -3.
        n.mulPow5(-b.exponent);
        scale = b.exponent;
    }
    Decimal d{n.toDecimal(), 0};
    // Taken before the zeros are stripped, because it counts all digits of n: 1500 becomes "15"
    // with exponent 4.
    d.exponent = static_cast<int>(d.digits.size()) + scale;
    StripTrailingZeros(d.digits);
    return d;
}

Decimal ShownDigits(bits::Bits value)
{
    Decimal d = ExactDecimal(value);
    // Rounds twice, to 18 digits with ties to even and then to 15 with halves up, and the order
    // shows. If 4996 follows the 15th digit, the first step makes it 500 and the second rounds up,
    // where a single rounding would go down.
    if (d.digits.size() > 18) {
        const char next = d.digits[18];
        const bool more = d.digits.size() > 19; // no trailing zeros: something non-zero follows
        const bool odd = (d.digits[17] - '0') % 2 == 1;
        const bool up = next > '5' || (next == '5' && (more || odd));
        d.digits.resize(18);
        if (up)
            Increment(d.digits, d.exponent);
        StripTrailingZeros(d.digits);
    }
    if (d.digits.size() > 15) {
        // One digit is enough to decide: from '5' on, the rest is at least half, and an exact half
        // goes up.
        const bool up = d.digits[15] >= '5';
        d.digits.resize(15);
        if (up)
            Increment(d.digits, d.exponent);
        StripTrailingZeros(d.digits);
    }
    return d;
}

std::string ReferenceText(bits::Bits value, char separator)
{
    // Leaves before the sign is written, so negative zero is "0" too.
    if (bits::IsZero(value))
        return "0";
    const Decimal d = ShownDigits(value);
    const int count = static_cast<int>(d.digits.size());
    std::string out = bits::IsNegative(value) ? "-" : "";
    // Plain notation covers these exponents: 0.0001234 has exponent -3 and gets three zeros after
    // the separator. 0.00001 has exponent -4 and becomes "1E-5"; 10^15 has exponent 16 and becomes
    // "1E15".
    if (d.exponent >= -3 && d.exponent <= 15) {
        if (d.exponent >= 1) {
            // Places beyond the stored digits are zeros that were stripped: "15" with exponent 4
            // gives 1500.
            for (int i = 0; i < d.exponent; ++i)
                out += i < count ? d.digits[static_cast<size_t>(i)] : '0';
            if (count > d.exponent) {
                out += separator;
                out.append(d.digits, static_cast<size_t>(d.exponent));
            }
        } else {
            out += '0';
            out += separator;
            out.append(static_cast<size_t>(-d.exponent), '0');
            out += d.digits;
        }
    } else {
        out += d.digits[0];
        if (count > 1) {
            out += separator;
            out.append(d.digits, 1);
        }
        out += 'E';
        // One digit stands before the separator instead of none, so the power is one less.
        const int e = d.exponent - 1;
        if (e < 0)
            out += '-';
        out += std::to_string(std::abs(e));
    }
    return out;
}

bool IsCorrectlyRounded(bits::Bits value, std::uint64_t mantissa, int power)
{
    return IsCorrectlyRounded(value, BigUint(mantissa), power);
}

bool IsCorrectlyRounded(bits::Bits value, const Decimal& decimal)
{
    // The digits are read as a whole number, so their count comes off the exponent: "375" with
    // exponent 0 is 375 * 10^-3. Empty digits mean zero.
    return IsCorrectlyRounded(value, BigUint::fromDecimal(decimal.digits),
                              decimal.exponent - static_cast<int>(decimal.digits.size()));
}

} // namespace velmora::test
