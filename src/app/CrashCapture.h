#pragma once

#include <string>
#include <vector>

namespace zorvan {

// The crash handlers. A crash is written as a small text file ("raw file") by code that is safe
// inside a signal handler: the prepared preamble ("key<TAB>value" lines), then "Signal" and
// "Signal Name" lines or an "Exception" line, then "Callstack" and one symbolised frame per
// line. The file is written under a temporary name and renamed into place, so a complete one
// appears whole; the next start turns it into the crash record (CrashRecord).
//
// Only the first crashing thread writes; a handler never allocates, locks or waits for another
// thread, then restores the default action and raises the signal again, so the process ends as
// the fault would have ended it. SIGPIPE is not taken (a broken connection is not a crash), and
// under a sanitizer the sanitizer keeps SIGSEGV.
class CrashCapture {
  public:
    // Installs the handlers of signals(), the terminate handler and, for the calling thread, an
    // alternate signal stack (a stack overflow can still be reported). The preamble is copied;
    // it is cut at a line end beyond 4 KiB. False when a path does not fit (nothing installed).
    static bool install(const std::string& rawPath, const std::string& preamble);
    // Puts back what install() replaced. Call it from the thread that installed.
    static void uninstall();
    static bool installed();

    // The crash signals taken, and whether the handler now in place for one is ours.
    static std::vector<int> signals();
    static bool handles(int signal);
    // "SIGSEGV" and the like for the crash signals and SIGPIPE; nullptr for others.
    static const char* signalName(int signal);

    // The temporary name the raw file is written under.
    static std::string temporaryPath(const std::string& rawPath);
};

}  // namespace zorvan
