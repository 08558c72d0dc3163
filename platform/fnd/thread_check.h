#pragma once

#include <cstdio>
#include <cstdlib>

#include "fnd/run_loop.h"

// Main-thread-only classes state it with FND_ASSERT_MAIN_THREAD() at their entry points; debug
// builds stop at the first call from another thread, release builds check nothing.
#ifdef NDEBUG
#define FND_ASSERT_MAIN_THREAD() ((void)0)
#else
#define FND_ASSERT_MAIN_THREAD() ::fnd::detail::assertMainThread(__FILE__, __LINE__, __func__)
#endif

namespace fnd::detail {

inline void assertMainThread(const char* file, int line, const char* function) {
    if (RunLoop::main().isCurrent()) return;
    std::fprintf(stderr, "%s:%d: %s must run on the main thread\n", file, line, function);
    std::abort();
}

}  // namespace fnd::detail
