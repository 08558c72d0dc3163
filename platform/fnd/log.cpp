/*
 * Provides levelled logging to stderr. The threshold is read from ZORVAN_LOG_LEVEL on first use,
 * held in an atomic, and can be changed later with setLevel. enabled compares a message's level
 * against that threshold. write prefixes each message with a local millisecond timestamp and the
 * level name, then writes it to stderr under a lock, one line per call.
 */
#include "fnd/log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "fnd/str.h"

namespace fnd::log {

namespace {

Level levelFromEnvironment() {
    const char* env = std::getenv("ZORVAN_LOG_LEVEL");
    if (!env) return Level::Warn;
    // Surrounding spaces and case are ignored, so " Debug " selects Debug. An unknown name falls
    // back to Warn.
    std::string name = str::lower(str::trim(env));
    if (name == "debug" || name == "0") return Level::Debug;
    if (name == "info" || name == "1") return Level::Info;
    if (name == "warn" || name == "warning" || name == "2") return Level::Warn;
    if (name == "error" || name == "3") return Level::Error;
    if (name == "off" || name == "none" || name == "4") return Level::Off;
    return Level::Warn;
}

std::atomic<int>& currentLevel() {
    // The function-local static reads the environment once. Later changes to the variable have no
    // effect.
    static std::atomic<int> value{static_cast<int>(levelFromEnvironment())};
    return value;
}

const char* levelName(Level level) {
    switch (level) {
        case Level::Debug:
            return "DEBUG";
        case Level::Info:
            return "INFO";
        case Level::Warn:
            return "WARN";
        case Level::Error:
            return "ERROR";
        case Level::Off:
            break;
    }
    // Off has no printed name because write never runs at that level.
    return "";
}

}  // namespace

void setLevel(Level level) {
    currentLevel().store(static_cast<int>(level));
}

Level level() {
    return static_cast<Level>(currentLevel().load());
}

bool enabled(Level l) {
    // With the level at Warn (2), Error (3) passes and Info (1) does not. Off is never enabled as
    // a message level.
    return l != Level::Off && static_cast<int>(l) >= currentLevel().load();
}

void write(Level l, const std::string& message) {
    if (!enabled(l)) return;
    // The wall clock, not fnd::Clock: a log line tells when it really happened.
    auto now = std::chrono::system_clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // For example, 1234567 ms becomes 1234 s for localtime_r and 567 for the millisecond field.
    std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    localtime_r(&secs, &tm);
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms % 1000));

    // One write per call; line breaks in the message become spaces so a call stays one line.
    std::string line;
    line.reserve(message.size() + 40);
    line += stamp;
    line += " [";
    line += levelName(l);
    line += "] ";
    for (char c : message)
        line += c == '\n' ? ' ' : c;
    line += '\n';

    // The lock keeps lines from different threads from interleaving, and the flush makes each line
    // appear at once.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace fnd::log
