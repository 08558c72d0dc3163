/*
 * ProcessActivity::quiet reads /proc to tell whether this process and its descendant processes are
 * idle. It builds a map from parent to child from every process's stat file, walks the tree
 * starting at this process, and sums user and system ticks over every thread except the calling
 * one, noting any thread in state R or D. It returns true only when no thread is in those states
 * and the tick total equals the one stored by the previous call, so a caller needs consecutive
 * calls with no work between them.
 */
#include "platform/ui/desktop/process_activity_support.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace zorvan::testing {

namespace {

// Keeps only the three stat fields that quiet uses.
struct StatLine {
    char state = '?';
    pid_t parent = 0;
    long long ticks = 0;  // user and system time
};

// /proc/.../stat: the command name sits in parentheses and may hold blanks, so the fields are
// read after the last ')'.
bool readStat(const std::string& path, StatLine& out) {
    std::ifstream file(path);
    std::string line;
    if (!std::getline(file, line)) return false;
    auto close = line.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    // state(3) ppid(4) ... utime(14) stime(15)
    std::vector<std::string> f;
    // The first token after ')' is field 3, so field n is f[n − 3]: utime is f[11] and stime is
    // f[12]. Reading stops after 13 tokens.
    while (f.size() < 13 && fields >> field)
        f.push_back(field);
    if (f.size() < 13) return false;
    out.state = f[0].empty() ? '?' : f[0][0];
    out.parent = pid_t(std::atol(f[1].c_str()));
    out.ticks = std::atoll(f[11].c_str()) + std::atoll(f[12].c_str());
    return true;
}

std::vector<pid_t> numberedEntries(const std::string& folder) {
    std::vector<pid_t> found;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return found;
    while (dirent* entry = ::readdir(dir)) {
        char* end = nullptr;
        // Only names made entirely of a positive decimal number are kept, which skips "." and ".."
        // as well as entries that are not processes or threads.
        long number = std::strtol(entry->d_name, &end, 10);
        if (end && *end == '\0' && number > 0) found.push_back(pid_t(number));
    }
    ::closedir(dir);
    return found;
}

}  // namespace

bool ProcessActivity::quiet() {
    // The thread running this check is left out, so its own polling does not count as activity.
    const pid_t self = ::getpid(), caller = ::gettid();
    std::multimap<pid_t, pid_t> children;
    for (pid_t pid : numberedEntries("/proc")) {
        StatLine stat;
        if (pid != self && readStat("/proc/" + std::to_string(pid) + "/stat", stat))
            children.emplace(stat.parent, pid);
    }
    bool busy = false;
    long long ticks = 0;
    std::vector<pid_t> todo{self};
    while (!todo.empty()) {
        pid_t pid = todo.back();
        todo.pop_back();
        const std::string tasks = "/proc/" + std::to_string(pid) + "/task/";
        for (pid_t tid : numberedEntries(tasks)) {
            StatLine stat;
            if (tid == caller || !readStat(tasks + std::to_string(tid) + "/stat", stat)) continue;
            busy = busy || stat.state == 'R' || stat.state == 'D';
            ticks += stat.ticks;
        }
        auto [first, last] = children.equal_range(pid);
        for (auto it = first; it != last; ++it)
            if (!ignored_.count(it->second)) todo.push_back(it->second);
    }
    // Any change from the previous total counts as activity, even if no thread is in state R or D.
    const bool spent = ticks != lastTicks_;
    lastTicks_ = ticks;
    return !busy && !spent;
}

}  // namespace zorvan::testing
