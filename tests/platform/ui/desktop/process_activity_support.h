#pragma once
// Whether the processes a test drives are all asleep: a window that looks still may belong to a
// program that is still working out what to draw next (or a service still answering it).
#include <sys/types.h>

#include <set>

namespace zorvan::testing {

// Looks at this process's other threads and every process started below it (their threads),
// leaving out the calling thread and the trees of the processes given to ignore().
class ProcessActivity {
  public:
    void ignore(pid_t pid) { ignored_.insert(pid); }
    // One look: true when no thread looked at runs or waits on the disk and none of them used
    // processor time since the last look (so never on the first).
    bool quiet();

  private:
    std::set<pid_t> ignored_;
    long long lastTicks_ = -1;
};

}  // namespace zorvan::testing
