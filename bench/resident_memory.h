#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

// The resident memory of this process in MB, as /proc tells it.
inline double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:"))
            return std::atof(line.c_str() + 6) / 1024;
    return 0;
}
