#pragma once

#include "extended.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::inline VELMORA_CORE_NAMESPACE
{

// The one decimal separator that every number text is written and read with.
// It is the only state of the number text functions; the window layer sets it
// from the system locale, tests set it directly.
void SetDecimalSeparator(char32_t separator);

// One code point (below U+110000, no surrogate) as UTF-8.
std::string EncodeUtf8(char32_t c);
// The separator as UTF-8 (one character).
const std::string& DecimalSeparator();

// General form with at most 15 significant digits: fixed notation from 0.0001
// up to below 1e15, scientific notation ("1,5E-7") outside; "0", "INF",
// "-INF", "NAN" for the special values. No thousands separator, never a "+".
std::string FormatNumber(Extended value);

std::string FormatInteger(std::int32_t value);

// Throws EConvertError "'<text>' is not a valid floating point value".
Extended ParseNumber(std::string_view text);

// Decimal or hexadecimal ("$1F", "x1F", "0x1F") 32-bit integer.
// Throws EConvertError "'<text>' is not a valid integer value".
std::int32_t ParseInteger(std::string_view text);

// Rounds a building count up to a whole number, deciding on its 15-digit text
// whether it already is one.
double RoundUpCount(double value);

} // namespace velmora::inline VELMORA_CORE_NAMESPACE
