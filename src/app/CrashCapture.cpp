/*
 * Installs process-wide handlers for crash signals and for std::terminate that write a raw crash
 * report with write(2)-level calls only. install() first copies both paths and the preamble into
 * the global captureState and warms up backtrace(). It then sets up an alternate stack and records
 * each previous sigaction and terminate handler, which uninstall() puts back. On a crash, the
 * first thread to claim captureOwner writes the temporary file through writeCaptureFile and
 * renames it over the raw path, while other crashing threads wait. Both entry points end by
 * restoring the default signal actions and raising again, or by aborting.
 */
#include "app/CrashCapture.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <typeinfo>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZORVAN_CRASH_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZORVAN_CRASH_SANITIZER 1
#endif

namespace zorvan {

namespace {

#ifdef ZORVAN_CRASH_SANITIZER
// The sanitizer's own SIGSEGV report is worth more than ours.
constexpr int kCaptureSignals[] = {SIGABRT, SIGBUS, SIGILL, SIGFPE};
#else
// Without a sanitizer SIGSEGV is caught too; signals() and handles() report exactly this list.
constexpr int kCaptureSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGILL, SIGFPE};
#endif
// Sizes previous[] so that each captured signal has a slot for the action it had before install().
constexpr std::size_t kCaptureSignalCount = sizeof(kCaptureSignals) / sizeof(kCaptureSignals[0]);
constexpr int kCaptureMaxFrames = 128;
// copyCapturePath refuses a path of this length or more, so a path is never stored cut short.
constexpr std::size_t kCapturePathCapacity = 4096;
// A longer preamble is cut back to its last complete line in install().
constexpr std::size_t kCapturePreambleCapacity = 4096;
// An alternate stack already in place is kept when it has at least this much room.
constexpr std::size_t kCaptureMinAltStack = 16384;

// captureOwner is read and written inside signal handlers, where only a lock-free atomic may be
// used.
static_assert(std::atomic<int>::is_always_lock_free, "the handlers need a lock-free flag");

// Everything the handlers read is prepared here before they are installed.
struct CaptureState {
    char rawPath[kCapturePathCapacity] = {};
    char tmpPath[kCapturePathCapacity] = {};
    char preamble[kCapturePreambleCapacity] = {};
    std::size_t preambleSize = 0;
    // previous[i] holds the action kCaptureSignals[i] had before install(); uninstall() hands it
    // back.
    struct sigaction previous[kCaptureSignalCount] = {};
    std::terminate_handler previousTerminate = nullptr;
    // Memory for an alternate stack set up here; null when an existing stack was kept or
    // sigaltstack failed.
    std::unique_ptr<char[]> altStack;
    stack_t altStackPrevious = {};
    bool installed = false;
};

// One global state, read by the handlers without locks, so install() fills it completely before
// any handler is put in place.
CaptureState captureState;
// The thread id of the first crashing thread; 0 until a crash.
std::atomic<int> captureOwner{0};

// The kernel thread id, unique among live threads, tells the owning thread apart from other
// crashing threads.
int captureThreadId() {
    return static_cast<int>(::syscall(SYS_gettid));
}

// Buffered writes with write(2) only: usable inside a signal handler.
class CaptureWriter {
  public:
    explicit CaptureWriter(int fd) : fd_(fd) {}
    ~CaptureWriter() { flush(); }
    void put(char c) {
        // A full buffer is written out before the next byte goes in, so text of any length passes
        // through 512 bytes.
        if (size_ == sizeof buffer_) flush();
        buffer_[size_++] = c;
    }
    void put(const char* text) {
        for (; text && *text; ++text)
            put(*text);
    }
    void put(const char* bytes, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            put(bytes[i]);
    }
    // A value on one line: line breaks and tabs become spaces.
    void putValue(const char* text) {
        for (; text && *text; ++text)
            put(*text == '\n' || *text == '\r' || *text == '\t' ? ' ' : *text);
    }
    void putDecimal(int value) {
        char digits[16];
        int n = 0;
        // The negation happens in unsigned arithmetic, so INT_MIN, which cannot be negated as an
        // int, comes out as 2147483648.
        unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : value;
        do {
            digits[n++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude && n < 15);
        if (value < 0) put('-');
        while (n > 0)
            put(digits[--n]);
    }
    void flush() {
        std::size_t done = 0;
        while (done < size_) {
            ssize_t n = ::write(fd_, buffer_ + done, size_ - done);
            // An interrupted write is retried; any other error or a zero-byte write drops the rest
            // of the buffer instead of looping.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        size_ = 0;
    }

  private:
    int fd_;
    char buffer_[512];
    std::size_t size_ = 0;
};

// Writes the raw file: preamble, the caller's lines, then the stack.
template <class Lines>
void writeCaptureFile(Lines&& lines) {
    // The text goes to tmpPath first; O_TRUNC clears a temporary file left by an earlier attempt
    // that was cut off.
    int fd = ::open(captureState.tmpPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    {
        // The writer is scoped so that its destructor flushes the text before backtrace_symbols_fd
        // appends directly to the same descriptor.
        CaptureWriter out(fd);
        out.put(captureState.preamble, captureState.preambleSize);
        lines(out);
        out.put("Callstack\n");
    }
    void* frames[kCaptureMaxFrames];
    int count = ::backtrace(frames, kCaptureMaxFrames);
    ::backtrace_symbols_fd(frames, count, fd);
    ::close(fd);
    ::rename(captureState.tmpPath, captureState.rawPath);
}

// Puts SIG_DFL back on every captured signal, so the raise that follows ends the process the way
// the fault would have.
void restoreCaptureDefaults() {
    struct sigaction fallback;
    std::memset(&fallback, 0, sizeof fallback);
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    for (int sig : kCaptureSignals)
        ::sigaction(sig, &fallback, nullptr);
}

// Another thread is writing its report and will end the process; give it time to finish.
void waitForOtherCrash() {
    // 10 ms repeated 200 times is about 2 seconds; if the owner has not ended the process by then,
    // this thread raises its own signal.
    struct timespec pause = {0, 10 * 1000 * 1000};
    for (int i = 0; i < 200; ++i)
        ::nanosleep(&pause, nullptr);
}

void captureSignalHandler(int sig, siginfo_t*, void*) {
    int savedErrno = errno;
    int self = captureThreadId();
    int expected = 0;
    // The claim succeeds only while no thread owns the capture; on failure expected receives the
    // owner's id.
    if (captureOwner.compare_exchange_strong(expected, self)) {
        writeCaptureFile([sig](CaptureWriter& out) {
            out.put("Signal\t");
            out.putDecimal(sig);
            out.put("\nSignal Name\t");
            out.putValue(CrashCapture::signalName(sig));
            out.put('\n');
        });
    } else if (expected != self) {
        waitForOtherCrash();
    }
    // A fault raised again inside this handler (same thread) ends here at once.
    restoreCaptureDefaults();
    ::raise(sig);
    // Without SA_NODEFER the signal being handled stays blocked inside its handler, so raise()
    // leaves it pending; it is delivered with the default action once this handler returns, after
    // errno is restored.
    errno = savedErrno;
}

// The exception's type, demangled when that works.
void putCaptureExceptionType(CaptureWriter& out, const std::type_info* type) {
    // A null type means terminate was called with no active exception.
    if (!type) {
        out.put("std::terminate");
        return;
    }
    int status = -1;
    // __cxa_demangle returns malloc'd text; a nonzero status means it failed and the mangled name
    // is written instead.
    char* readable = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    out.putValue(status == 0 && readable ? readable : type->name());
    std::free(readable);
}

[[noreturn]] void captureTerminate() {
    int expected = 0;
    // The same ownership claim as the signal handler; a terminate after another thread's crash
    // writes nothing.
    if (captureOwner.compare_exchange_strong(expected, captureThreadId())) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        // Holding the exception keeps the text what() points at alive.
        std::exception_ptr current = std::current_exception();
        const char* what = nullptr;
        if (current) {
            try {
                // Rethrowing inside try is how what() is reached; an exception not derived from
                // std::exception leaves what null.
                std::rethrow_exception(current);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
        }
        writeCaptureFile([&](CaptureWriter& out) {
            out.put("Exception\t");
            putCaptureExceptionType(out, type);
            if (what) {
                out.put(": ");
                out.putValue(what);
            }
            out.put('\n');
        });
    }
    // The previous handler (the library's prints the exception) ends the process; the abort it
    // raises finds the report written and only ends the process.
    if (captureState.previousTerminate && captureState.previousTerminate != captureTerminate)
        captureState.previousTerminate();
    // Reached when there is no earlier handler or it returned; the SIGABRT this raises finds
    // captureOwner already set to this thread and only re-raises.
    std::abort();
}

bool copyCapturePath(char* to, const std::string& from) {
    // Rejects an empty path and one with no room for the terminating null, so install() fails
    // instead of writing to a shortened path.
    if (from.empty() || from.size() >= kCapturePathCapacity) return false;
    std::memcpy(to, from.c_str(), from.size() + 1);
    return true;
}

void installCaptureAltStack() {
    stack_t current = {};
    // An enabled alternate stack of at least 16 KiB set up elsewhere is left in place, and nothing
    // is owned here.
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) &&
        current.ss_size >= kCaptureMinAltStack)
        return;
    // 64 KiB, or SIGSTKSZ when that is larger.
    std::size_t size = std::max<std::size_t>(65536, static_cast<std::size_t>(SIGSTKSZ));
    auto memory = std::make_unique<char[]>(size);
    stack_t ours = {};
    ours.ss_sp = memory.get();
    ours.ss_size = size;
    ours.ss_flags = 0;
    // The memory is kept only when the switch succeeded; otherwise the unique_ptr frees it at the
    // end of scope.
    if (::sigaltstack(&ours, &captureState.altStackPrevious) == 0)
        captureState.altStack = std::move(memory);
}

void removeCaptureAltStack() {
    if (!captureState.altStack) return;
    stack_t current = {};
    // Switches back only while our stack is still the current one and no handler is running on it.
    if (::sigaltstack(nullptr, &current) == 0 && current.ss_sp == captureState.altStack.get() &&
        !(current.ss_flags & SS_ONSTACK)) {
        stack_t previous = captureState.altStackPrevious;
        // An earlier state that was disabled or had no memory is restored as plain SS_DISABLE.
        if (previous.ss_flags & SS_DISABLE || !previous.ss_sp) {
            previous = {};
            previous.ss_flags = SS_DISABLE;
        }
        ::sigaltstack(&previous, nullptr);
        captureState.altStack.reset();
    }
    // Otherwise the stack is still in use by someone: keep the memory.
}

}  // namespace

bool CrashCapture::install(const std::string& rawPath, const std::string& preamble) {
    // Uninstalling first puts the earlier handlers back, so previous[] never records this module's
    // own handler.
    if (captureState.installed) uninstall();
    std::string tmpPath = temporaryPath(rawPath);
    if (!copyCapturePath(captureState.rawPath, rawPath) ||
        !copyCapturePath(captureState.tmpPath, tmpPath))
        return false;
    std::size_t size = std::min(preamble.size(), kCapturePreambleCapacity);
    if (size < preamble.size()) {
        // For example, a 5000-byte preamble is limited to 4096 bytes and then cut to just after
        // the last newline in bytes 0 to 4095; with no newline there, nothing is kept.
        std::size_t lastLine = preamble.rfind('\n', size - 1);
        size = lastLine == std::string::npos ? 0 : lastLine + 1;
    }
    std::memcpy(captureState.preamble, preamble.data(), size);
    captureState.preambleSize = size;

    // Loads the unwinder now: its first use allocates, which a handler must not do.
    void* frames[4];
    ::backtrace(frames, 4);

    // Clears ownership so that a reinstalled capture can report a new crash.
    captureOwner.store(0);
    installCaptureAltStack();
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = captureSignalHandler;
    // SA_ONSTACK runs the handler on the alternate stack, which a stack overflow needs; the empty
    // mask adds no signals beyond the one being handled.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kCaptureSignalCount; ++i)
        ::sigaction(kCaptureSignals[i], &action, &captureState.previous[i]);
    captureState.previousTerminate = std::set_terminate(captureTerminate);
    captureState.installed = true;
    return true;
}

void CrashCapture::uninstall() {
    if (!captureState.installed) return;
    std::set_terminate(captureState.previousTerminate);
    for (std::size_t i = 0; i < kCaptureSignalCount; ++i)
        ::sigaction(kCaptureSignals[i], &captureState.previous[i], nullptr);
    removeCaptureAltStack();
    captureState.installed = false;
}

bool CrashCapture::installed() {
    return captureState.installed;
}

std::vector<int> CrashCapture::signals() {
    return std::vector<int>(std::begin(kCaptureSignals), std::end(kCaptureSignals));
}

bool CrashCapture::handles(int signal) {
    struct sigaction current;
    // Reads the live action, so a handler installed by someone else after install() makes this
    // false.
    if (::sigaction(signal, nullptr, &current) != 0) return false;
    return (current.sa_flags & SA_SIGINFO) && current.sa_sigaction == captureSignalHandler;
}

const char* CrashCapture::signalName(int signal) {
    switch (signal) {
        case SIGABRT:
            return "SIGABRT";
        case SIGPIPE:
            return "SIGPIPE";
        case SIGSEGV:
            return "SIGSEGV";
        case SIGILL:
            return "SIGILL";
        case SIGFPE:
            return "SIGFPE";
        case SIGBUS:
            return "SIGBUS";
        default:
            return nullptr;
    }
}

std::string CrashCapture::temporaryPath(const std::string& rawPath) {
    return rawPath + ".tmp";
}

}  // namespace zorvan
