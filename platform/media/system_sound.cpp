/*
 * Keeps one process-wide, mutex-guarded list of every sound and vibration requested, each stamped
 * with the clock time, plus a map from file-sound ids to paths. play() takes the id's path as the
 * name and goes through record(), which the players call too; reset() clears the list but keeps
 * the file ids.
 */
#include "media/system_sound.h"

#include <cstdlib>
#include <map>
#include <mutex>

#include "fnd/clock.h"

namespace media {

namespace {

constexpr int kFirstFileSound = 10000;

struct Record {
    std::mutex mutex;
    std::vector<PlayedSound> played;
    std::map<int, std::string> files;  // sounds made from files, by id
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
    {
        std::lock_guard lock(store().mutex);
        auto file = store().files.find(soundId);
        if (file != store().files.end()) sound.name = file->second;
    }
    record(std::move(sound));
}

int SystemSound::createWithFile(const std::string& path) {
    std::lock_guard lock(store().mutex);
    // Ids follow the map's size, so the first file gets 10000 and the third 10002; reset() leaves
    // the map alone, so an id is never handed out twice.
    const int id = kFirstFileSound + static_cast<int>(store().files.size());
    store().files.emplace(id, path);
    return id;
}

std::string SystemSound::systemSoundsFolder() {
    const char* folder = std::getenv("ZORVAN_SYSTEM_SOUNDS");
    return folder && *folder ? folder : "/usr/share/sounds";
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
