#pragma once

// Every floating value of the calculator is carried in the x87 80-bit format
// (64-bit significand, round to nearest even): the number texts are defined
// on it, so another width would change digits in the shown results.
// Extended is that format on every machine, with one of two backends chosen
// when the core is configured (VELMORA_EXTENDED): x87 uses long double where
// it is the 80-bit format, mpfr emulates it with GNU MPFR. Both give the same
// bits for every operation the core uses (extendedbackend.h lists them).
//
// The core is built once per backend (velmora_core, velmora_core_mpfr):
// the same names with other bodies. Each build declares its core in an
// inline namespace of its backend, VELMORA_CORE_NAMESPACE, so code compiled
// for one backend cannot link against the other's core by mistake: the
// names it needs are not there.

#if VELMORA_EXTENDED_MPFR
#include "extended_mpfr.h"
#define VELMORA_CORE_NAMESPACE core_mpfr
#else
#include "extended_x87.h"
#define VELMORA_CORE_NAMESPACE core_x87
#endif

namespace velmora
{

#if VELMORA_EXTENDED_MPFR
using Extended = MpfrExtended;
#else
using Extended = X87Extended;
#endif

} // namespace velmora
