#pragma once

#include <cfloat>

namespace velmora
{

// Every floating value of the calculator is carried in the x87 80-bit format:
// the number texts are defined on its 64-bit significand, so another width
// would change digits in the shown results.
using Extended = long double;

static_assert(LDBL_MANT_DIG == 64,
              "Velmora needs long double to be the x87 80-bit extended format (64-bit "
              "significand); build for x86/x86-64 with GCC or Clang.");

} // namespace velmora
