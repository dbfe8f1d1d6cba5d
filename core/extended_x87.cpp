/*
 * Hands both decimal conversions to the shared integer code, exchanging values with it as raw bit
 * patterns.
 */
#include "extended_x87.h"

#include "exactconversion.h"

namespace velmora
{

int X87Extended::decimal18(char (&digits)[18]) const
{
    return exact::Decimal18(abs().toBits(), digits);
}

X87Extended X87Extended::fromDecimal(std::string_view digits, std::int64_t power)
{
    return fromBits(exact::FromDecimal(digits, power));
}

} // namespace velmora
