#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "media/audio_format.h"

namespace fnd::dispatch {
class Queue;
}

namespace media {

// One buffer as an output queue played it.
struct PlayedBuffer {
    std::string bytes;
    double time = 0;  // clock seconds when it began to play
};

// A playing queue with no speaker: while it runs, enqueued buffers are played one after another
// at clock time (byte size over the format's bytes per second each) and kept, in order, for
// tests. When a buffer has been played the callback gets it back, on the callback queue given
// at creation, or on the main run loop without one. Enqueue, start and stop may be called from
// any thread.
class AudioOutputQueue : public std::enable_shared_from_this<AudioOutputQueue> {
  public:
    struct Buffer {
        std::vector<std::uint8_t> data;  // capacity
        std::uint32_t byteSize = 0;      // bytes to play, set before enqueueing
    };
    using Callback = std::function<void(AudioOutputQueue& queue, int buffer)>;
    using RunningListener = std::function<void(bool running)>;

    static constexpr int kOk = 0;
    static constexpr int kErrorNoDevice = -66681;
    static constexpr int kErrorBadBuffer = -66687;

    static std::shared_ptr<AudioOutputQueue> create(
        const AudioFormat& format, Callback callback,
        std::shared_ptr<fnd::dispatch::Queue> callbackQueue = nullptr);
    ~AudioOutputQueue();

    // Returns the new buffer's index.
    int allocateBuffer(std::uint32_t capacity);
    // The buffer's memory; fill it while the buffer is not enqueued.
    Buffer& buffer(int index);
    int enqueueBuffer(int index);

    // Fails with kErrorNoDevice while the speaker is unavailable.
    int start();
    // At once: enqueued buffers are dropped and none comes back. Otherwise the queue stops
    // after what is enqueued has played.
    int stop(bool immediate);
    int flush() { return kOk; }
    void dispose();
    bool isRunning() const;
    void setRunningListener(RunningListener listener);
    void setVolume(float volume);
    float volume() const;

    // What this queue has played, in order.
    std::vector<PlayedBuffer> played() const;

    // Every buffer any queue has played since the last reset (tests). Thread safe.
    static std::vector<PlayedBuffer> history();
    static void resetHistory();
    // Scripts the speaker: while unavailable, start() fails.
    static void setSpeakerAvailable(bool available);

  private:
    AudioOutputQueue(const AudioFormat& format, Callback callback,
                     std::shared_ptr<fnd::dispatch::Queue> callbackQueue);
    void scheduleHeadLocked();
    void finishHead();
    void notifyRunning(bool running);

    AudioFormat format_;
    Callback callback_;
    std::shared_ptr<fnd::dispatch::Queue> callbackQueue_;
    mutable std::mutex mutex_;
    RunningListener listener_;
    std::vector<Buffer> buffers_;
    std::deque<int> enqueued_;
    std::vector<PlayedBuffer> played_;
    bool running_ = false;
    bool draining_ = false;
    bool disposed_ = false;
    float volume_ = 1;
    double playhead_ = 0;  // clock time at which the sound played so far ends
    std::uint64_t timer_ = 0;
};

}  // namespace media
