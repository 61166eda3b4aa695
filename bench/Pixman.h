// pixman, the second peer of the drawing benchmarks, when the build found it.
#pragma once

#ifdef MORVAI_BENCH_PIXMAN
#include <pixman.h>
inline constexpr bool kHasPixman = true;
#else
inline constexpr bool kHasPixman = false;
#endif
