#pragma once

// Decimal <-> x87 extended conversions in plain integer arithmetic: the same
// digits on every machine and with every C library. Both backends write
// their digits with Decimal18; FromDecimal reads the long texts of the x87
// backend (the mpfr backend has MPFR's own correctly rounded reading).

#include "extendedbits.h"

#include <cstdint>
#include <string_view>

namespace velmora::exact
{

// The first 18 significant digits of |value| rounded to nearest (ties to
// even), written to digits; returns D with |value| ~ 0.d1d2... * 10^D.
// value must be finite and non-zero.
int Decimal18(bits::Bits value, char (&digits)[18]);

// digits * 10^power (digits: decimal digits only, any number, leading zeros
// allowed) rounded to nearest even in the extended format, subnormals
// included; infinity beyond the largest value. Always positive.
bits::Bits FromDecimal(std::string_view digits, std::int64_t power);

} // namespace velmora::exact
