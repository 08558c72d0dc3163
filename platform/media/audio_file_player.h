#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace media {

// A player of a whole MP3 file (decoded with libmpg123). Nothing is heard: once playing, it
// reaches its end when the clock has moved by the sound's duration, and then reports the finish
// on the main run loop, or a decode error when the file broke off after some good frames.
// An interruption (a call) pauses every playing player; its end tells each one whether to
// resume. Owned by the main thread.
class AudioFilePlayer : public std::enable_shared_from_this<AudioFilePlayer> {
  public:
    static constexpr int kInterruptionShouldResume = 1;

    // Null, with the reason in `error`, when the bytes hold no MP3 frame.
    static std::shared_ptr<AudioFilePlayer> fromData(const std::string& bytes,
                                                     std::string* error = nullptr);
    // The duration of the MP3 file at the path, 0 when it cannot be read.
    static double fileDuration(const std::string& path);

    ~AudioFilePlayer();

    double duration() const { return duration_; }
    double currentTime() const;
    int sampleRate() const { return rate_; }
    int channels() const { return channels_; }
    float volume() const { return volume_; }
    void setVolume(float volume);

    bool prepareToPlay() { return true; }
    bool play();
    void pause();
    void stop();
    bool isPlaying() const { return playing_; }

    void onFinish(std::function<void(bool successfully)> callback) {
        finish_ = std::move(callback);
    }
    void onDecodeError(std::function<void()> callback) { decodeError_ = std::move(callback); }
    void onBeginInterruption(std::function<void()> callback) { begin_ = std::move(callback); }
    void onEndInterruption(std::function<void(int options)> callback) {
        end_ = std::move(callback);
    }

    // Interrupts every live player (tests script calls with these).
    static void beginInterruption();
    static void endInterruption(int options);

  private:
    AudioFilePlayer() = default;
    void reachEnd();
    void cancelTimer();

    double duration_ = 0;
    int rate_ = 0;
    int channels_ = 0;
    bool brokenTail_ = false;
    float volume_ = 1;
    bool playing_ = false;
    bool interrupted_ = false;
    double playedBefore_ = 0;  // seconds played before the current run
    double startedAt_ = 0;
    std::uint64_t timer_ = 0;
    std::function<void(bool)> finish_;
    std::function<void()> decodeError_;
    std::function<void()> begin_;
    std::function<void(int)> end_;
};

}  // namespace media
