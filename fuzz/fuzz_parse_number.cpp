// ParseNumber on any text. The first byte picks the separator (even: comma,
// odd: point), the rest is the text. An invalid text must raise the one
// conversion error that quotes it; a valid one must give a finite value whose
// own text reads back to the same text.

#include "errors.h"
#include "numbertext.h"
#include "violation.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace velmora;

namespace
{

[[noreturn]] void Violation(const char* what, const std::string& text)
{
    fuzzsupport::Violation(what, fuzzsupport::Text(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char separator = (data[0] & 1) ? '.' : ',';
    SetDecimalSeparator(static_cast<char32_t>(separator));
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    Extended value = 0;
    try {
        value = ParseNumber(text);
    } catch (const EConvertError& e) {
        // The whole text, NULs included.
        if (e.message() != "'" + text + "' is not a valid floating point value")
            Violation("wrong message", text);
        return 0;
    }

    // Only spaces, signs, digits, the exponent letter and the separator can
    // make up a number text.
    if (text.find_first_not_of(std::string(" +-0123456789Ee") + separator) != std::string::npos)
        Violation("accepted a foreign character", text);
    if (text.find_first_of(std::string("0123456789") + separator) == std::string::npos)
        Violation("accepted a text without digits or separator", text);
    if (value.isNan() || value.isInf())
        Violation("accepted an overflow", text);

    const std::string shown = FormatNumber(value);
    if (FormatNumber(ParseNumber(shown)) != shown)
        Violation("the text of the value does not read back", text);
    return 0;
}
