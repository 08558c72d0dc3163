#pragma once

#include <string>
#include <vector>

namespace media {

// One sound or vibration as the stand-in recorded it.
struct PlayedSound {
    enum class Kind { SystemSound, Vibration, Player };
    Kind kind = Kind::SystemSound;
    int soundId = 0;   // system sounds; SystemSound::kVibrate for a vibration
    std::string name;  // players: the name of the sound they were made from
    float volume = 1;  // players
    double time = 0;   // clock seconds when it started
};

// The system's short sounds and the vibrator. A Linux machine has neither, so nothing is heard
// or felt: every sound and vibration is recorded, in order, for tests to read. Thread safe.
class SystemSound {
  public:
    // The id that vibrates instead of sounding.
    static constexpr int kVibrate = 4095;

    static void play(int soundId);
    static void vibrate();
    // Makes a system sound of a sound file; playing its id records the file's path as the
    // sound's name. Ids start at 10000, clear of the built-in ones.
    static int createWithFile(const std::string& path);
    // The folder of the system's own interface sounds: $ZORVAN_SYSTEM_SOUNDS when set,
    // otherwise the desktop's sound themes ("/usr/share/sounds").
    static std::string systemSoundsFolder();

    static std::vector<PlayedSound> played();
    static int vibrationCount();
    // Forgets what was played.
    static void reset();

    // Adds an entry to the record (the players of this module use it).
    static void record(PlayedSound sound);
};

}  // namespace media
