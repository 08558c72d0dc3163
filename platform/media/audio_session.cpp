/*
 * Keeps the process's audio session as one static set of values behind a mutex, and each accessor
 * locks it for its single step. setFailing makes setCategory and setActive refuse.
 * setProximityState posts a notification only on a real change, and reset restores every value at
 * once.
 */
#include "media/audio_session.h"

#include <mutex>

#include "fnd/dispatch.h"
#include "fnd/notification_center.h"

namespace media {

namespace {

// These member defaults are exactly what reset() restores.
struct SessionValues {
    std::string route = AudioSession::kDefaultRoute;
    AudioSession::Category category = AudioSession::Category::SoloAmbient;
    bool active = false;
    bool speaker = false;
    bool permission = true;
    bool close = false;
    bool failing = false;
};

// The mutex lives outside SessionValues, so reset can assign fresh values without copying or
// assigning the mutex it is holding.
struct SessionState : SessionValues {
    std::mutex mutex;
};

SessionState& state() {
    static SessionState s;
    return s;
}

}  // namespace

std::string AudioSession::currentRouteName() {
    std::lock_guard lock(state().mutex);
    return state().route;
}

void AudioSession::setCurrentRouteName(std::string name) {
    std::lock_guard lock(state().mutex);
    state().route = std::move(name);
}

AudioSession::Category AudioSession::category() {
    std::lock_guard lock(state().mutex);
    return state().category;
}

bool AudioSession::setCategory(Category category) {
    std::lock_guard lock(state().mutex);
    if (state().failing) return false;
    state().category = category;
    return true;
}

bool AudioSession::isActive() {
    std::lock_guard lock(state().mutex);
    return state().active;
}

bool AudioSession::setActive(bool active) {
    std::lock_guard lock(state().mutex);
    if (state().failing) return false;
    state().active = active;
    return true;
}

bool AudioSession::speakerOverride() {
    std::lock_guard lock(state().mutex);
    return state().speaker;
}

void AudioSession::overrideOutputToSpeaker(bool speaker) {
    std::lock_guard lock(state().mutex);
    state().speaker = speaker;
}

void AudioSession::requestRecordPermission(std::function<void(bool granted)> answer) {
    bool granted;
    {
        std::lock_guard lock(state().mutex);
        // The answer is read now, so a setRecordPermission made after this call does not change
        // it.
        granted = state().permission;
    }
    // The answer is delivered on a global dispatch queue, not on the caller's thread.
    fnd::dispatch::async_global([answer = std::move(answer), granted] {
        if (answer) answer(granted);
    });
}

void AudioSession::setRecordPermission(bool granted) {
    std::lock_guard lock(state().mutex);
    state().permission = granted;
}

bool AudioSession::proximityState() {
    std::lock_guard lock(state().mutex);
    return state().close;
}

void AudioSession::setProximityState(bool close) {
    {
        std::lock_guard lock(state().mutex);
        // Setting the same state again changes nothing and posts nothing.
        if (state().close == close) return;
        state().close = close;
    }
    // The post happens after the lock is released, so observers that call proximityState() do not
    // block on the mutex.
    fnd::NotificationCenter::defaultCenter().post(kProximityStateDidChange);
}

void AudioSession::setFailing(bool failing) {
    std::lock_guard lock(state().mutex);
    state().failing = failing;
}

void AudioSession::reset() {
    std::lock_guard lock(state().mutex);
    // This assigns only the SessionValues part, leaving the mutex untouched.
    static_cast<SessionValues&>(state()) = SessionValues{};
}

}  // namespace media
