/*
 * Reads /proc to report this process's resident memory in kilobytes and the number of WebKit web
 * processes whose parent is this process; the two functions share no state.
 */
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace bench_webview {

inline long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // A line such as "VmRSS:  12345 kB" gives 12345, since stol skips the spaces and stops at "
    // kB"; no such line returns 0.
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// Web processes are spawned by this process (directly, or through a helper).
inline int webProcesses() {
    int count = 0;
    DIR* proc = opendir("/proc");
    if (!proc) return 0;
    while (dirent* entry = readdir(proc)) {
        std::ifstream comm(std::string("/proc/") + entry->d_name + "/comm");
        std::string name;
        // The kernel cuts comm to 15 characters, hence the shortened prefix.
        if (!(comm >> name) || name.rfind("WebKitWebProces", 0) != 0) continue;
        std::ifstream fields(std::string("/proc/") + entry->d_name + "/stat");
        std::string pid, comm2, state;
        long ppid = 0;
        // The name has no spaces, so the parent pid is the fourth field.
        fields >> pid >> comm2 >> state >> ppid;
        if (ppid == getpid()) ++count;
    }
    closedir(proc);
    return count;
}

}  // namespace bench_webview
