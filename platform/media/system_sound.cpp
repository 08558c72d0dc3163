#include "media/system_sound.h"

#include <mutex>

#include "fnd/clock.h"

namespace media {

namespace {

struct Record {
    std::mutex mutex;
    std::vector<PlayedSound> played;
};

Record& store() {
    static Record r;
    return r;
}

}  // namespace

void SystemSound::play(int soundId) {
    PlayedSound sound;
    sound.kind =
        soundId == kVibrate ? PlayedSound::Kind::Vibration : PlayedSound::Kind::SystemSound;
    sound.soundId = soundId;
    record(std::move(sound));
}

void SystemSound::vibrate() {
    play(kVibrate);
}

std::vector<PlayedSound> SystemSound::played() {
    std::lock_guard lock(store().mutex);
    return store().played;
}

int SystemSound::vibrationCount() {
    std::lock_guard lock(store().mutex);
    int count = 0;
    for (const auto& sound : store().played)
        if (sound.kind == PlayedSound::Kind::Vibration) ++count;
    return count;
}

void SystemSound::reset() {
    std::lock_guard lock(store().mutex);
    store().played.clear();
}

void SystemSound::record(PlayedSound sound) {
    sound.time = fnd::Clock::nowSeconds();
    std::lock_guard lock(store().mutex);
    store().played.push_back(std::move(sound));
}

}  // namespace media
