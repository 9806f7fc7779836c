// The x87 extended precision that reading report numbers and rounding record values rely on.
#pragma once

#include <limits>

// Report numbers are converted, and record values multiplied and rounded, in long double. Only the x87
// 80-bit format (a 64-bit mantissa, x86 and x86-64) gives the digits the laboratory system has always
// received; a double or a 128-bit format can change the last digit of a value, so such a build stops here.
static_assert(std::numeric_limits<long double>::digits == 64,
              "VarloXfer needs long double in the x87 80-bit extended format (64-bit mantissa), as on x86 and "
              "x86-64: report numbers and transfer record values are computed in it, and another format can "
              "change their last digit");
