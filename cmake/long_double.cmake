# Refuses a compiler whose long double has fewer than 64 mantissa bits: the
# program's coprocessor path computes in the x87 extended format, and with a
# narrower type its results would differ from the PC's. (MSVC is such a
# compiler; its long double is a double.) analysis/sweep.h asserts the same.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles([[
#include <limits>
static_assert(std::numeric_limits<long double>::digits >= 64, "long double too narrow");
int main() { return 0; }
]] BEAMROLL_LONG_DOUBLE_IS_EXTENDED)
if(NOT BEAMROLL_LONG_DOUBLE_IS_EXTENDED)
  message(FATAL_ERROR
    "This compiler's long double has fewer than 64 mantissa bits. BEAMROLL's "
    "extended arithmetic path needs the x87 80-bit format: build with GCC or "
    "Clang for x86-64 (mingw-w64 for Windows). MSVC is not supported.")
endif()
