// Included before every source of the browser build: what the C and C++
// libraries of Debian's emscripten (3.1.6, libc++ of clang 14) lack.
//
// WebAssembly has no floating-point exception flags, and emscripten's
// <fenv.h> names none of them (FE_ALL_EXCEPT is 0). The names are given here
// so that the code that reads and raises the flags builds unchanged;
// emscripten's fetestexcept answers 0 for every one of them and
// feraiseexcept sets none, which is what the hardware of a browser can tell.
//
// Its libc++ has no std::bit_cast; clang's builtin is the same operation.
#pragma once

#include <fenv.h>

#ifndef FE_INVALID
#define FE_INVALID 1
#define FE_DIVBYZERO 4
#define FE_OVERFLOW 8
#define FE_UNDERFLOW 16
#endif

#ifdef __cplusplus
#include <bit>
#include <type_traits>
#ifndef __cpp_lib_bit_cast
namespace std {
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
#endif
