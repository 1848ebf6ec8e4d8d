#pragma once

#include <sys/types.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

// The median of Values (the mean of the two middle ones for an even count); 0 for none.
inline double Median(std::vector<double> Values)
{
    if (Values.empty())
        return 0;
    std::sort(Values.begin(), Values.end());
    const std::size_t n = Values.size();
    return n % 2 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

// The resident memory of the process Pid (this process without one) in KiB, as the kernel
// counts it; none once the process is gone.
inline std::optional<double> ResidentKiB(std::optional<pid_t> Pid = std::nullopt)
{
    std::ifstream status("/proc/" + (Pid ? std::to_string(*Pid) : std::string("self")) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(4096, '\n');
    }
    return std::nullopt;
}
