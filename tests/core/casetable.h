#pragma once

// Helpers shared by the table-driven core tests: every table runs once with
// each decimal separator, and its rows are written for the comma.

#include "errors.h"
#include "numbertext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>

namespace velmora
{
// A failing comparison of Extended values shows their x87 bits.
inline void PrintTo(const Extended& value, std::ostream* os)
{
    const auto flags = os->flags();
    *os << std::hex << "0x" << value.signExponent() << ":0x" << value.significand();
    os->flags(flags);
}
} // namespace velmora

namespace velmora::test
{

// An extended value by its x87 bits: the same value on every machine, where a
// long double literal would be another format on some. Rows give the literal
// that the bits stand for.
inline Extended X(std::uint16_t signExponent, std::uint64_t significand)
{
    return Extended::fromBits(signExponent, significand);
}

inline Extended Infinity()
{
    return X(0x7FFF, 0x8000000000000000u);
}

inline Extended NotANumber()
{
    return X(0x7FFF, 0xC000000000000000u);
}

enum class Separator { Comma, Point };

inline void PrintTo(Separator s, std::ostream* os)
{
    *os << (s == Separator::Comma ? "Comma" : "Point");
}

// A failing row prints as its name rather than as raw bytes.
namespace
{
template <typename Row>
requires requires(const Row& row)
{
    row.name;
}
void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name;
}
} // namespace

inline char SeparatorChar(Separator s)
{
    return s == Separator::Comma ? ',' : '.';
}

inline void Use(Separator s)
{
    SetDecimalSeparator(s == Separator::Comma ? U',' : U'.');
}

// Rows are written for the comma; with the point the two characters swap
// roles, so "1.5" (a stray point) becomes "1,5" (a stray comma).
inline std::string ForSeparator(std::string text, Separator s)
{
    if (s == Separator::Point) {
        for (char& c : text) {
            if (c == ',')
                c = '.';
            else if (c == '.')
                c = ',';
        }
    }
    return text;
}

// The message of the EConvertError that f throws, or a note that it threw none.
template <typename F> std::string ConvertErrorOf(F&& f)
{
    try {
        std::forward<F>(f)();
    } catch (const EConvertError& e) {
        return e.message();
    }
    return "<no EConvertError>";
}

inline const auto kBothSeparators = ::testing::Values(Separator::Comma, Separator::Point);

// Test name "<row>_Comma" / "<row>_Point" for Combine(ValuesIn(rows), kBothSeparators).
struct RowAndSeparatorName {
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<std::tuple<Row, Separator>>& info) const
    {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == Separator::Comma ? "_Comma" : "_Point");
    }
};

} // namespace velmora::test
