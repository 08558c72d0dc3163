#pragma once

#include <string>

#include "fnd/format.h"

// Levelled logging to stderr. The level comes from $ZORVAN_LOG_LEVEL (debug, info, warn, error,
// off; default warn). Never log a secret.
namespace fnd::log {

enum class Level { Debug = 0, Info = 1, Warn = 2, Error = 3, Off = 4 };

void setLevel(Level level);
Level level();
bool enabled(Level level);
void write(Level level, const std::string& message);

template <class... A>
void debug(const std::string& pattern, A&&... a) {
    if (enabled(Level::Debug)) write(Level::Debug, fnd::format(pattern, std::forward<A>(a)...));
}
template <class... A>
void info(const std::string& pattern, A&&... a) {
    if (enabled(Level::Info)) write(Level::Info, fnd::format(pattern, std::forward<A>(a)...));
}
template <class... A>
void warn(const std::string& pattern, A&&... a) {
    if (enabled(Level::Warn)) write(Level::Warn, fnd::format(pattern, std::forward<A>(a)...));
}
template <class... A>
void error(const std::string& pattern, A&&... a) {
    if (enabled(Level::Error)) write(Level::Error, fnd::format(pattern, std::forward<A>(a)...));
}

}  // namespace fnd::log
