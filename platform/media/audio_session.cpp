#include "media/audio_session.h"

#include <mutex>

namespace media {

namespace {

std::mutex routeMutex;
std::string& route() {
    static std::string name = AudioSession::kDefaultRoute;
    return name;
}

}  // namespace

std::string AudioSession::currentRouteName() {
    std::lock_guard lock(routeMutex);
    return route();
}

void AudioSession::setCurrentRouteName(std::string name) {
    std::lock_guard lock(routeMutex);
    route() = std::move(name);
}

void AudioSession::reset() {
    setCurrentRouteName(kDefaultRoute);
}

}  // namespace media
