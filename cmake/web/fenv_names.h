// Included before every source of the browser build. WebAssembly has no
// floating-point exception flags, and emscripten's <fenv.h> names none of
// them (FE_ALL_EXCEPT is 0). The names are given here so that the code that
// reads and raises the flags builds unchanged; emscripten's fetestexcept
// answers 0 for every one of them and feraiseexcept sets none, which is
// what the hardware of a browser can tell.
#pragma once

#include <fenv.h>

#ifndef FE_INVALID
#define FE_INVALID 1
#define FE_DIVBYZERO 4
#define FE_OVERFLOW 8
#define FE_UNDERFLOW 16
#endif
