#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "media/audio_format.h"
#include "media/microphone.h"

namespace media {

// A recording queue fed by the Microphone at clock time: while it runs, the buffer at the head
// of the queue is filled when the clock reaches the moment it would be full (capacity over the
// format's bytes per second after the previous one), then handed to the callback. Sound past the
// end of the microphone's source is silence. The callback and the running listener run on the
// main run loop's thread, which owns the queue; nothing here is used from other threads except
// peakPower() and isRunning().
class AudioInputQueue : public std::enable_shared_from_this<AudioInputQueue> {
  public:
    struct Buffer {
        std::vector<std::uint8_t> data;  // capacity
        std::uint32_t byteSize = 0;      // bytes recorded into it
        std::uint32_t packetCount = 0;
    };
    using Callback = std::function<void(AudioInputQueue& queue, int buffer)>;
    using RunningListener = std::function<void(bool running)>;

    static constexpr int kOk = 0;
    static constexpr int kErrorNoDevice = -66681;
    static constexpr int kErrorBadBuffer = -66687;

    static std::shared_ptr<AudioInputQueue> create(const AudioFormat& format, Callback callback);
    ~AudioInputQueue();

    const AudioFormat& format() const { return format_; }
    // Returns the new buffer's index.
    int allocateBuffer(std::uint32_t capacity);
    Buffer& buffer(int index) { return buffers_.at(index); }
    int enqueueBuffer(int index);

    // Fails with kErrorNoDevice when the microphone is unavailable.
    int start();
    // Stops at once: enqueued buffers are dropped without a callback.
    int stop();
    int flush() { return kOk; }
    void dispose();
    bool isRunning() const { return running_; }
    void setRunningListener(RunningListener listener) { listener_ = std::move(listener); }

    void setMeteringEnabled(bool enabled) { metering_ = enabled; }
    // Peak of the latest filled buffer, 0.0 to 1.0 (0 without metering).
    float peakPower() const { return metering_ ? peak_.load() : 0.0f; }

  private:
    AudioInputQueue(const AudioFormat& format, Callback callback);
    void scheduleHead();
    void fill(double when);
    void setRunning(bool running);

    AudioFormat format_;
    Callback callback_;
    RunningListener listener_;
    std::vector<Buffer> buffers_;
    std::deque<int> enqueued_;
    std::unique_ptr<AudioSource> source_;
    std::atomic<bool> running_{false};
    bool metering_ = false;
    bool disposed_ = false;
    std::atomic<float> peak_{0};
    double position_ = 0;  // clock time up to which sound has been taken
    std::uint64_t timer_ = 0;
};

}  // namespace media
