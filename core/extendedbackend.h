#pragma once

// What the core asks of an Extended backend, checked when each backend's
// header is compiled: a backend that lacks an operation, or gives it another
// result type, fails there instead of in some template far away.

#include "extendedbits.h"

#include <concepts>
#include <cstdint>
#include <string_view>

namespace velmora
{

template <typename X>
concept ExtendedBackend =
    std::semiregular<X> &&
    // Doubles and 32-bit integers are exact in the format: implicit.
    std::convertible_to<double, X> && std::convertible_to<std::int32_t, X> &&
    requires(X a, const X b, bits::Bits raw, std::uint16_t signExponent,
             std::uint64_t significand, std::string_view digits, std::int64_t power,
             char (&decimal)[18]) {
        { X::fromUint64(significand) } -> std::same_as<X>;
        { X::fromBits(signExponent, significand) } -> std::same_as<X>;
        { X::fromBits(raw) } -> std::same_as<X>;
        { b.signExponent() } -> std::same_as<std::uint16_t>;
        { b.significand() } -> std::same_as<std::uint64_t>;
        { b.toBits() } -> std::same_as<bits::Bits>;

        { b.isNan() } -> std::same_as<bool>;
        { b.isInf() } -> std::same_as<bool>;
        { b.isZero() } -> std::same_as<bool>;
        { b.signBit() } -> std::same_as<bool>;
        { static_cast<double>(b) } -> std::same_as<double>;

        { b.abs() } -> std::same_as<X>;
        { -b } -> std::same_as<X>;
        { b + b } -> std::same_as<X>;
        { b - b } -> std::same_as<X>;
        { b * b } -> std::same_as<X>;
        { b / b } -> std::same_as<X>;
        { a += b } -> std::same_as<X&>;
        { a -= b } -> std::same_as<X&>;
        { a *= b } -> std::same_as<X&>;
        { a /= b } -> std::same_as<X&>;
        { b == b } -> std::same_as<bool>;
        { b != b } -> std::same_as<bool>;
        { b < b } -> std::same_as<bool>;
        { b <= b } -> std::same_as<bool>;
        { b > b } -> std::same_as<bool>;
        { b >= b } -> std::same_as<bool>;

        // The number texts' decimal conversions (exactconversion.h).
        { b.decimal18(decimal) } -> std::same_as<int>;
        { X::fromDecimal(digits, power) } -> std::same_as<X>;
    };

} // namespace velmora
