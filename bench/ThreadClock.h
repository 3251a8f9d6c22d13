#pragma once

#include <time.h>

namespace Tavrin::Bench {

// The calling thread's CPU time: on a shared machine other processes take the core away in the
// middle of a block of work, which wall time would count against whichever side was running.
struct ThreadClock {
    using time_point = double; // nanoseconds
    static time_point now() {
        timespec time{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return static_cast<double>(time.tv_sec) * 1e9 + static_cast<double>(time.tv_nsec);
    }
};

} // namespace Tavrin::Bench
