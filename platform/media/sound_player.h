#pragma once

#include <string>

namespace media {

// A player of one sound file's bytes, such as the new-message alert. Nothing is heard here:
// play() records the sound under its name (see SystemSound::played) and the player then counts
// as playing until stop(), since the length of the sound is not known. Owned by one thread.
class SoundPlayer {
  public:
    SoundPlayer(std::string name, std::string bytes);

    const std::string& name() const { return name_; }
    float volume() const { return volume_; }
    void setVolume(float volume);
    // False for a player without bytes, which never plays.
    bool prepareToPlay();
    bool play();
    void stop();
    bool isPlaying() const { return playing_; }

  private:
    std::string name_;
    std::string bytes_;
    float volume_ = 1;
    bool playing_ = false;
};

}  // namespace media
