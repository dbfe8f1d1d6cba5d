// ParseInteger on any text (the first byte picks the separator, which an
// integer never contains), checked against a plain reading of the rules built
// on std::from_chars.

#include "errors.h"
#include "numbertext.h"
#include "violation.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

using namespace velmora;

namespace
{

[[noreturn]] void Violation(const char* what, const std::string& text)
{
    fuzzsupport::Violation(what, fuzzsupport::Text(text));
}

// Gives the value the text stands for, or nothing when it is no integer. It strips leading spaces,
// one sign, a hex prefix and leading zeros in that order, then reads the remaining digits.
std::optional<std::int32_t> Reference(std::string_view t)
{
    if (t.empty())
        return std::nullopt;
    // For a text of spaces only the search returns npos; min turns that into the full length,
    // leaving an empty text that is rejected below.
    t.remove_prefix(std::min(t.find_first_not_of(' '), t.size()));
    bool negative = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    // "$1F", "x1F" and "0x1F" all read as 31.
    int base = 10;
    if (!t.empty() && (t[0] == '$' || t[0] == 'x' || t[0] == 'X')) {
        base = 16;
        t.remove_prefix(1);
    } else if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        base = 16;
        t.remove_prefix(2);
    }
    // from_chars takes no sign of its own, so a second sign is rejected here.
    if (t.empty() || t[0] == '+' || t[0] == '-')
        return std::nullopt;
    // Leading zeros go before the length is checked, so "000000000012" still passes. A text of
    // zeros leaves no digits and keeps magnitude at 0.
    const std::string_view digits = t.substr(std::min(t.find_first_not_of('0'), t.size()));
    // Eight hex digits fill 32 bits, and ten decimal digits stay far inside 64 bits, so from_chars
    // cannot overflow.
    if (digits.size() > (base == 16 ? 8u : 10u))
        return std::nullopt;
    std::uint64_t magnitude = 0;
    if (!digits.empty()) {
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
        // from_chars stops at the first character that is no digit; requiring the end of the text
        // rejects "12 " and "1a".
        if (error != std::errc() || end != digits.data() + digits.size())
            return std::nullopt;
    } else if (t.find_first_not_of('0') != std::string_view::npos) {
        return std::nullopt;
    }
    if (base == 16) {
        // Hex digits give a 32-bit pattern, not a range-checked number: "$FFFFFFFF" is -1, and
        // "-$1" wraps to the same pattern.
        const auto bits = static_cast<std::uint32_t>(negative ? 0u - magnitude : magnitude);
        return static_cast<std::int32_t>(bits);
    }
    // The negative side reaches one further: "-2147483648" passes, "2147483648" does not.
    if (magnitude > (negative ? 2147483648u : 2147483647u))
        return std::nullopt;
    // Negated in 64 bits, since 2147483648 does not fit a 32-bit signed integer.
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                              : static_cast<std::int64_t>(magnitude));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    SetDecimalSeparator((data[0] & 1) ? U'.' : U',');
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::optional<std::int32_t> expected = Reference(text);

    std::int32_t value = 0;
    try {
        value = ParseInteger(text);
    } catch (const EConvertError& e) {
        // The whole text, NULs included.
        if (e.message() != "'" + text + "' is not a valid integer value")
            Violation("wrong message", text);
        if (expected)
            Violation("rejected a valid integer", text);
        return 0;
    }
    if (!expected)
        Violation("accepted an invalid integer", text);
    if (value != *expected)
        Violation("wrong value", text);
    // Every accepted value must survive being written and read again, whatever spelling it came
    // from.
    if (ParseInteger(FormatInteger(value)) != value)
        Violation("FormatInteger does not read back", text);
    return 0;
}
