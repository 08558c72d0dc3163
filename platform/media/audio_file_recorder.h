#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "media/microphone.h"

namespace fnd {
class Timer;
}

namespace media {

// Records the Microphone into a CAF file of 16-bit little-endian interleaved PCM whose sound
// data begins at byte 4096 (the header is padded with a free chunk). While recording, the file
// grows every tenth of a clock second by the sound of that time, so readers can follow it; the
// data chunk's size is written when the recording stops. Owned by the main thread.
class AudioFileRecorder : public std::enable_shared_from_this<AudioFileRecorder> {
  public:
    static constexpr long kDataOffset = 4096;

    struct Settings {
        double sampleRate = 11025;
        int channels = 2;
    };

    // Null, with the reason in `error`, for a path whose folder does not exist or bad settings.
    static std::shared_ptr<AudioFileRecorder> create(std::string path, Settings settings,
                                                     std::string* error = nullptr);
    ~AudioFileRecorder();

    const std::string& path() const { return path_; }
    // Creates the file with its header.
    bool prepareToRecord();
    // False when the microphone is unavailable or the file cannot be written.
    bool record();
    void stop();
    bool isRecording() const { return recording_; }
    double currentTime() const;

    void setMeteringEnabled(bool enabled) { metering_ = enabled; }
    bool isMeteringEnabled() const { return metering_; }
    void updateMeters() {}
    // Decibels of the latest sound (-160 for silence, 0 at full scale).
    float peakPower(int channel) const;
    float averagePower(int channel) const;

  private:
    AudioFileRecorder(std::string path, Settings settings);
    void capture();

    std::string path_;
    Settings settings_;
    std::FILE* file_ = nullptr;
    std::unique_ptr<AudioSource> source_;
    std::shared_ptr<fnd::Timer> timer_;
    bool recording_ = false;
    bool metering_ = false;
    double startedAt_ = 0;
    std::uint64_t frames_ = 0;
    float peak_ = 0;     // linear, 0..1
    float average_ = 0;  // linear, 0..1
};

}  // namespace media
