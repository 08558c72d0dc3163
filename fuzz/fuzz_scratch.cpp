/*
 * Makes one temporary folder per process under TMPDIR, or /tmp when it is unset or empty, on first
 * use, moves the sandbox home there, removes it at exit, and writes scratch files into it.
 */
#include "fuzz_scratch.h"

#include <cstdlib>

#include "fnd/file.h"
#include "fnd/sandbox.h"

namespace zorvan::fuzz {

namespace {

std::string& homePath() {
    static std::string path;
    return path;
}

void removeHome() {
    if (!homePath().empty()) fnd::file::removeAll(homePath());
}

}  // namespace

const std::string& scratchHome() {
    // The lambda runs once per process; a folder that cannot be made aborts rather than leaving
    // the sandbox on another home.
    static const bool made = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zorvan-fuzz-XXXXXX";
        if (char* made = ::mkdtemp(pattern.data())) homePath() = made;
        if (homePath().empty()) std::abort();
        fnd::Sandbox::setHome(homePath());
        std::atexit(removeHome);
        return true;
    }();
    (void)made;
    return homePath();
}

std::string writeScratchFile(const std::string& name, std::string_view bytes) {
    std::string path = fnd::file::join(scratchHome(), name);
    if (!fnd::file::writeAtomic(path, bytes, 0600, fnd::file::Durability::cache)) std::abort();
    return path;
}

}  // namespace zorvan::fuzz
