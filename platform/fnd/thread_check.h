#pragma once

#include <cstdio>
#include <cstdlib>

#include "fnd/run_loop.h"

// Main-thread-only classes state it with FND_ASSERT_MAIN_THREAD() at their entry points. Every
// build stops at the first call from another thread: the check is one thread-id compare, and a
// call that slips through races the screen it touches.
#define FND_ASSERT_MAIN_THREAD() ::fnd::detail::assertMainThread(__FILE__, __LINE__, __func__)

// A mistake in the calling code that no input can cause (an unknown table key, a thread rule):
// every build stops with the message rather than carry on with a wrong value.
#define FND_CHECK(condition, message) \
    ((condition) ? (void)0 : ::fnd::detail::checkFailed(__FILE__, __LINE__, __func__, message))

namespace fnd::detail {

[[noreturn]] inline void checkFailed(const char* file, int line, const char* function,
                                     const char* message) {
    std::fprintf(stderr, "%s:%d: %s: %s\n", file, line, function, message);
    std::abort();
}

inline void assertMainThread(const char* file, int line, const char* function) {
    if (RunLoop::main().isCurrent()) return;
    checkFailed(file, line, function, "must run on the main thread");
}

}  // namespace fnd::detail
