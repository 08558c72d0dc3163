#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace media {

// Where recorded sound comes from. Read in the byte layout of the queue or recorder that reads
// it; a source that runs out yields nothing more (its reader records silence).
class AudioSource {
  public:
    virtual ~AudioSource() = default;
    // Copies up to `count` bytes into `out`; returns how many.
    virtual std::size_t read(std::uint8_t* out, std::size_t count) = 0;
};

// The machine has no microphone: recordings read a WAV file (its data chunk), a raw PCM file or
// a generator, as tests or the program's option set it. Until then the microphone hears
// silence. Thread safe.
class Microphone {
  public:
    using Generator = std::function<std::size_t(std::uint8_t* out, std::size_t count)>;

    static void useFile(std::string path);
    static void useGenerator(Generator generator);
    static void useSilence();
    // An unavailable microphone makes input queues and recorders fail to start.
    static void setAvailable(bool available);
    static bool available();
    // Back to silence, available.
    static void reset();

    // A fresh reader of the current source, from its beginning.
    static std::unique_ptr<AudioSource> open();
};

}  // namespace media
