// Processor time of the calling thread, for figures taken on a shared machine: the wall clock
// also counts the turns other programs take on the same core.
#pragma once

#include <ctime>

namespace benchsupport {

inline double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace benchsupport
