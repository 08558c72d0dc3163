#pragma once

#include <fstream>
#include <string>

namespace bench_support {

// Resident set size figures of this process in kB ("VmRSS", "VmHWM").
inline long statusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return 0;
}

// Starts a peak-memory window: the high-water mark is set back to the current size, which is
// returned.
inline long peakWindowStart() {
    std::ofstream("/proc/self/clear_refs") << "5";
    return statusKb("VmRSS");
}

}  // namespace bench_support
