/*
 * Holds a sound's bytes and volume but produces no audio: play() only appends a Player entry with
 * name and volume to SystemSound's record, and the player reports playing until stop().
 */
#include "media/sound_player.h"

#include <algorithm>

#include "media/system_sound.h"

namespace media {

SoundPlayer::SoundPlayer(std::string name, std::string bytes)
    : name_(std::move(name)), bytes_(std::move(bytes)) {}

void SoundPlayer::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

bool SoundPlayer::prepareToPlay() {
    return !bytes_.empty();
}

bool SoundPlayer::play() {
    if (bytes_.empty()) return false;
    PlayedSound sound;
    sound.kind = PlayedSound::Kind::Player;
    sound.name = name_;
    sound.volume = volume_;
    SystemSound::record(std::move(sound));
    playing_ = true;
    return true;
}

void SoundPlayer::stop() {
    playing_ = false;
}

}  // namespace media
