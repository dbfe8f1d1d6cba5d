// The two Extended backends on the same input, compared bit for bit: the
// first byte picks the operation (arithmetic, conversion to double, the
// number texts), the rest gives the x87 bit patterns, the double or the text.
// Any difference aborts with both results.

#include "backendpair.h"
#include "errors.h"
#include "numbertext_impl.h"
#include "violation.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace velmora;
using velmora::test::Hex;
using velmora::test::SameBits;

namespace
{

[[noreturn]] void Difference(const std::string& what)
{
    fuzzsupport::Violation("the backends differ", what);
}

// Ten bytes as an x87 pattern; encodings the x87 rejects (unnormals,
// pseudo-denormals) are made valid, as no operation produces them.
bits::Bits TakeBits(const std::uint8_t*& data, std::size_t& size)
{
    // Bytes the input lacks stay zero, so short input still gives a full pattern. data and size
    // move on by what was taken: with 13 bytes left, the first call takes ten and the next gets
    // three.
    std::uint8_t raw[10] = {};
    const std::size_t n = size < 10 ? size : 10;
    std::memcpy(raw, data, n);
    data += n;
    size -= n;
    bits::Bits b;
    std::memcpy(&b.significand, raw, 8);
    std::memcpy(&b.signExponent, raw + 8, 2);
    // A zero exponent means zero or a subnormal, whose integer bit is clear; every other exponent
    // needs it set. Exponent 0x3FFF with significand 0 thus becomes 0x8000000000000000, which is
    // 1.0.
    if ((b.signExponent & bits::kExponentMask) == 0)
        b.significand &= ~bits::kIntegerBit;
    else
        b.significand |= bits::kIntegerBit;
    return b;
}

// Turns a result or a conversion error into one string, so the backends must also fail alike, with
// the same message. Other exceptions pass through and end the run.
template <typename F> std::string Outcome(F&& f)
{
    try {
        return f();
    } catch (const EConvertError& e) {
        return "error " + e.message();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t mode = data[0];
    ++data;
    --size;
    // The top bit picks the separator and the low three bits the operation, so they combine
    // freely: 0x85 is a point with case 5.
    SetDecimalSeparator((mode & 0x80) != 0 ? U'.' : U',');

    switch (mode % 8) {
    case 0:
    case 1:
    case 2:
    case 3: {
        const bits::Bits a = TakeBits(data, size);
        const bits::Bits b = TakeBits(data, size);
        const X87Extended xa = X87Extended::fromBits(a), xb = X87Extended::fromBits(b);
        const MpfrExtended ma = MpfrExtended::fromBits(a), mb = MpfrExtended::fromBits(b);
        // mode % 8 is 0 to 3 here, so this gives the same number: 0 adds, 1 subtracts, 2
        // multiplies, 3 divides.
        const int op = mode % 4;
        const X87Extended x = op == 0 ? xa + xb : op == 1 ? xa - xb : op == 2 ? xa * xb : xa / xb;
        const MpfrExtended m = op == 0 ? ma + mb : op == 1 ? ma - mb : op == 2 ? ma * mb : ma / mb;
        if (!SameBits(x, m))
            Difference(Hex(a) + " op" + std::to_string(op) + " " + Hex(b) + ": " + Hex(x.toBits()) +
                       " vs " + Hex(m.toBits()));
        // Each relation is compared by itself, because with a NaN operand none of them follows
        // from the other two.
        if ((xa < xb) != (ma < mb) || (xa == xb) != (ma == mb) || (xa > xb) != (ma > mb))
            Difference("comparison of " + Hex(a) + " and " + Hex(b));
        break;
    }
    case 4: {
        const bits::Bits a = TakeBits(data, size);
        const double x = static_cast<double>(X87Extended::fromBits(a));
        const double m = static_cast<double>(MpfrExtended::fromBits(a));
        // Comparing bits tells -0 from +0, which == would not. Two NaNs count as equal whatever
        // their payload, x != x being true only for NaN.
        if (std::bit_cast<std::uint64_t>(x) != std::bit_cast<std::uint64_t>(m) &&
            !(x != x && m != m))
            Difference("to double " + Hex(a));
        break;
    }
    case 5: {
        const bits::Bits a = TakeBits(data, size);
        const std::string x = detail::FormatNumberWith(X87Extended::fromBits(a));
        const std::string m = detail::FormatNumberWith(MpfrExtended::fromBits(a));
        if (x != m)
            Difference("FormatNumber " + Hex(a) + ": " + x + " vs " + m);
        // The exact digit code both use, against MPFR's own digits.
        const MpfrExtended value = MpfrExtended::fromBits(a);
        // NaN, infinity and zero have no significant digits to compare.
        if (!value.isNan() && !value.isInf() && !value.isZero()) {
            char exact[18];
            char mpfr[18];
            // Both the return values and all 18 digits must agree. The arrays hold no terminating
            // null, hence memcmp here and the explicit length in the message.
            if (value.decimal18(exact) != MpfrDecimal18(value, mpfr) ||
                std::memcmp(exact, mpfr, sizeof exact) != 0)
                Difference("digits of " + Hex(a) + ": " + std::string(exact, 18) + " vs " +
                           std::string(mpfr, 18));
        }
        break;
    }
    case 6: {
        // Built with its length, so NUL bytes stay in the text; it is empty when the input was the
        // mode byte alone.
        const std::string text(reinterpret_cast<const char*>(data), size);
        const std::string x =
            Outcome([&] { return Hex(detail::ParseNumberWith<X87Extended>(text).toBits()); });
        const std::string m =
            Outcome([&] { return Hex(detail::ParseNumberWith<MpfrExtended>(text).toBits()); });
        if (x != m)
            Difference("ParseNumber '" + text + "': " + x + " vs " + m);
        break;
    }
    default: {
        std::uint64_t raw = 0;
        // With fewer than eight bytes the rest of raw stays zero; with none, d is 0.0.
        std::memcpy(&raw, data, size < 8 ? size : 8);
        const double d = std::bit_cast<double>(raw);
        // The count is compared through its bit pattern written as an integer, so no digit is lost
        // to decimal formatting and the sign of a zero counts.
        const std::string x = Outcome([&] {
            return std::to_string(
                std::bit_cast<std::uint64_t>(detail::RoundUpCountWith<X87Extended>(d)));
        });
        const std::string m = Outcome([&] {
            return std::to_string(
                std::bit_cast<std::uint64_t>(detail::RoundUpCountWith<MpfrExtended>(d)));
        });
        if (x != m)
            Difference("RoundUpCount " + std::to_string(raw) + ": " + x + " vs " + m);
        break;
    }
    }
    return 0;
}
