#pragma once

#include <sys/resource.h>

// CPU seconds this process has spent, user and system, on every thread.
inline double ProcessCpuSec() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}
