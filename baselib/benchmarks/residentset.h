#pragma once

// The resident set of a benchmark program as the kernel counts it (heap, mappings and the
// libraries' own allocations alike), and its peak since a point of the program's choosing.

#include <malloc.h>

#include <cstddef>
#include <fstream>
#include <string>

// The kilobytes of a line of /proc/self/status ("VmHWM:", "VmRSS:"); 0 when it has none.
inline std::size_t StatusKb(const std::string& key)
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(key))
            return std::stoull(line.substr(key.size()));
    return 0;
}

// The peak resident set starts again from the present one.
inline void ResetPeakResidentSet()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}
