/*
 * Keeps one process-wide choice of where recorded sound comes from (a file, a generator or
 * nothing) and whether the microphone counts as available, all under one mutex. Each use* setter
 * replaces the whole choice, so a path and a generator are never both set. open() reads that
 * choice under the same lock and returns a new AudioSource; a file is read whole at that moment,
 * so later changes leave sources already opened untouched.
 */
#include "media/microphone.h"

#include <cstring>
#include <fstream>
#include <mutex>

namespace media {

namespace {

struct MicrophoneState {
    std::mutex mutex;
    std::string path;
    Microphone::Generator generator;
    bool available = true;
};

// A function-local static, so the state is built on first use and not during static
// initialization.
MicrophoneState& microphoneState() {
    static MicrophoneState s;
    return s;
}

// Reads a little-endian 32-bit value from the four bytes at `at`; the caller must ensure at + 4 <=
// b.size().
std::uint32_t le32(const std::string& b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 |
           std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}

// The sound bytes of a WAV file (its data chunk), or the whole file when it is not one.
std::string soundBytes(const std::string& file) {
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
        std::memcmp(file.data() + 8, "WAVE", 4) != 0)
        return file;
    std::size_t at = 12;
    while (at + 8 <= file.size()) {
        std::size_t size = le32(file, at + 4);
        if (std::memcmp(file.data() + at, "data", 4) == 0)
            return file.substr(at + 8, std::min(size, file.size() - at - 8));
        // Chunks are padded to an even length: a chunk of size 5 at offset 12 puts the next header
        // at 12 + 8 + 5 + 1 = 26.
        at += 8 + size + (size & 1);
    }
    return {};
}

class BytesSource final : public AudioSource {
  public:
    explicit BytesSource(std::string bytes) : bytes_(std::move(bytes)) {}
    std::size_t read(std::uint8_t* out, std::size_t count) override {
        std::size_t n = std::min(count, bytes_.size() - at_);
        std::memcpy(out, bytes_.data() + at_, n);
        at_ += n;
        return n;
    }

  private:
    std::string bytes_;
    std::size_t at_ = 0;
};

class GeneratorSource final : public AudioSource {
  public:
    explicit GeneratorSource(Microphone::Generator g) : generator_(std::move(g)) {}
    std::size_t read(std::uint8_t* out, std::size_t count) override {
        // Clamped to count, so a generator that reports more than it was asked never makes the
        // reader believe more was copied.
        return generator_ ? std::min(count, generator_(out, count)) : 0;
    }

  private:
    Microphone::Generator generator_;
};

}  // namespace

void Microphone::useFile(std::string path) {
    std::lock_guard lock(microphoneState().mutex);
    microphoneState().path = std::move(path);
    microphoneState().generator = nullptr;
}

void Microphone::useGenerator(Generator generator) {
    std::lock_guard lock(microphoneState().mutex);
    microphoneState().path.clear();
    microphoneState().generator = std::move(generator);
}

void Microphone::useSilence() {
    std::lock_guard lock(microphoneState().mutex);
    microphoneState().path.clear();
    microphoneState().generator = nullptr;
}

void Microphone::setAvailable(bool available) {
    std::lock_guard lock(microphoneState().mutex);
    microphoneState().available = available;
}

bool Microphone::available() {
    std::lock_guard lock(microphoneState().mutex);
    return microphoneState().available;
}

void Microphone::reset() {
    useSilence();
    setAvailable(true);
}

std::unique_ptr<AudioSource> Microphone::open() {
    std::lock_guard lock(microphoneState().mutex);
    if (microphoneState().generator) return std::make_unique<GeneratorSource>(microphoneState().generator);
    if (microphoneState().path.empty()) return std::make_unique<BytesSource>(std::string());
    std::ifstream in(microphoneState().path, std::ios::binary | std::ios::ate);
    // A file that cannot be opened gives an empty buffer, so its source reads as silence.
    std::string file(in ? std::size_t(in.tellg()) : 0, '\0');
    in.seekg(0);
    in.read(file.data(), std::streamsize(file.size()));
    return std::make_unique<BytesSource>(soundBytes(file));
}

}  // namespace media
