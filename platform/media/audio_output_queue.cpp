/*
 * Plays buffers without a speaker by giving the head of the queue a main-run-loop timer that fires
 * when its sound would end. scheduleHeadLocked books that timer and moves the playhead on. When
 * the timer fires, finishHead pops the head, books the next buffer and hands the finished index to
 * the callback. Queue state sits behind mutex_, while the played history and the scripted speaker
 * are process-wide behind their own mutex.
 */
#include "media/audio_output_queue.h"

#include <algorithm>

#include "fnd/clock.h"
#include "fnd/dispatch.h"
#include "fnd/run_loop.h"

namespace media {

namespace {

// This state is shared by every queue, and its mutex is never held together with a queue's mutex_
// in this file.
struct History {
    std::mutex mutex;
    std::vector<PlayedBuffer> played;
    bool speaker = true;
};

History& historyState() {
    static History h;
    return h;
}

}  // namespace

AudioOutputQueue::AudioOutputQueue(const AudioFormat& format, Callback callback,
                                   std::shared_ptr<fnd::dispatch::Queue> callbackQueue)
    : format_(format), callback_(std::move(callback)), callbackQueue_(std::move(callbackQueue)) {}

std::shared_ptr<AudioOutputQueue> AudioOutputQueue::create(
    const AudioFormat& format, Callback callback,
    std::shared_ptr<fnd::dispatch::Queue> callbackQueue) {
    // Each buffer's duration is divided by bytesPerSecond(), so a rate of zero or below gives no
    // queue.
    if (format.bytesPerSecond() <= 0) return nullptr;
    return std::shared_ptr<AudioOutputQueue>(
        new AudioOutputQueue(format, std::move(callback), std::move(callbackQueue)));
}

AudioOutputQueue::~AudioOutputQueue() {
    // The timer only holds a weak pointer, so cancelling here just removes it from the main run
    // loop.
    if (timer_) fnd::RunLoop::main().cancel(timer_);
}

int AudioOutputQueue::allocateBuffer(std::uint32_t capacity) {
    std::lock_guard lock(mutex_);
    // Buffers are only appended, so every index stays valid for the queue's life.
    buffers_.push_back(Buffer{std::vector<std::uint8_t>(capacity), 0});
    return int(buffers_.size()) - 1;
}

AudioOutputQueue::Buffer& AudioOutputQueue::buffer(int index) {
    std::lock_guard lock(mutex_);
    return buffers_.at(index);
}

int AudioOutputQueue::enqueueBuffer(int index) {
    std::lock_guard lock(mutex_);
    // Bad indexes are checked here rather than with at(), so they return kErrorBadBuffer instead
    // of throwing.
    if (disposed_ || index < 0 || index >= int(buffers_.size())) return kErrorBadBuffer;
    Buffer& b = buffers_[index];
    if (b.byteSize > b.data.size()) return kErrorBadBuffer;
    // An index that is already waiting is refused, so each enqueue gives back at most one
    // callback.
    if (std::find(enqueued_.begin(), enqueued_.end(), index) != enqueued_.end())
        return kErrorBadBuffer;
    enqueued_.push_back(index);
    if (running_) scheduleHeadLocked();
    return kOk;
}

int AudioOutputQueue::start() {
    {
        std::lock_guard lock(historyState().mutex);
        if (!historyState().speaker) return kErrorNoDevice;
    }
    {
        std::lock_guard lock(mutex_);
        if (disposed_) return kErrorNoDevice;
        if (running_) return kOk;
        running_ = true;
        draining_ = false;
        // The playhead starts at now. For example, at clock 10.0 a 4,000-byte buffer at 8,000
        // bytes per second fires at 10.5.
        playhead_ = fnd::Clock::nowSeconds();
        scheduleHeadLocked();
    }
    // The listener runs after mutex_ is released, so it may call back into the queue.
    notifyRunning(true);
    return kOk;
}

int AudioOutputQueue::stop(bool immediate) {
    bool stopped = false;
    {
        std::lock_guard lock(mutex_);
        if (!running_) return kOk;
        // With nothing enqueued there is nothing to drain, so even a gentle stop ends at once.
        if (immediate || enqueued_.empty()) {
            if (timer_) fnd::RunLoop::main().cancel(timer_);
            timer_ = 0;
            enqueued_.clear();
            running_ = false;
            stopped = true;
        } else {
            draining_ = true;
        }
    }
    if (stopped) notifyRunning(false);
    return kOk;
}

void AudioOutputQueue::dispose() {
    // stop(true) takes and releases mutex_ itself, so it must run before the lock here.
    stop(true);
    std::lock_guard lock(mutex_);
    disposed_ = true;
    listener_ = nullptr;
    callback_ = nullptr;
}

bool AudioOutputQueue::isRunning() const {
    std::lock_guard lock(mutex_);
    return running_;
}

void AudioOutputQueue::setRunningListener(RunningListener listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

void AudioOutputQueue::setVolume(float volume) {
    std::lock_guard lock(mutex_);
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

float AudioOutputQueue::volume() const {
    std::lock_guard lock(mutex_);
    return volume_;
}

std::vector<PlayedBuffer> AudioOutputQueue::played() const {
    std::lock_guard lock(mutex_);
    return played_;
}

std::vector<PlayedBuffer> AudioOutputQueue::history() {
    std::lock_guard lock(historyState().mutex);
    return historyState().played;
}

void AudioOutputQueue::resetHistory() {
    std::lock_guard lock(historyState().mutex);
    historyState().played.clear();
    historyState().speaker = true;
}

void AudioOutputQueue::setSpeakerAvailable(bool available) {
    std::lock_guard lock(historyState().mutex);
    historyState().speaker = available;
}

// The listener is copied under the lock and called outside it.
void AudioOutputQueue::notifyRunning(bool running) {
    RunningListener listener;
    {
        std::lock_guard lock(mutex_);
        listener = listener_;
    }
    if (listener) listener(running);
}

void AudioOutputQueue::scheduleHeadLocked() {
    // There is at most one timer at a time. finishHead clears timer_ before it calls this again.
    if (timer_ || enqueued_.empty()) return;
    const Buffer& b = buffers_[enqueued_.front()];
    // A buffer begins when the previous one ends, or at now if the queue went idle. For example,
    // playhead 10.5 and an enqueue at 12.0 begin at 12.0.
    double begin = std::max(playhead_, fnd::Clock::nowSeconds());
    playhead_ = begin + b.byteSize / format_.bytesPerSecond();
    // The bytes are copied when the buffer is booked, so the timer never reads the buffer.
    PlayedBuffer played{std::string(b.data.begin(), b.data.begin() + b.byteSize), begin};
    timer_ = fnd::RunLoop::main().schedule(
        playhead_, [weak = weak_from_this(), played = std::move(played)]() mutable {
            auto self = weak.lock();
            if (!self) return;
            {
                std::lock_guard lock(self->mutex_);
                self->played_.push_back(played);
            }
            {
                std::lock_guard lock(historyState().mutex);
                historyState().played.push_back(std::move(played));
            }
            self->finishHead();
        });
}

void AudioOutputQueue::finishHead() {
    int index;
    bool stopped = false;
    Callback callback;
    std::shared_ptr<fnd::dispatch::Queue> callbackQueue;
    {
        std::lock_guard lock(mutex_);
        timer_ = 0;
        // A stop that beat the timer has already cleared running_ or the queue, so the fired head
        // is dropped without a callback.
        if (!running_ || enqueued_.empty()) return;
        index = enqueued_.front();
        enqueued_.pop_front();
        // The next buffer is booked before the callback, so playback goes on while the caller
        // refills the finished one.
        scheduleHeadLocked();
        if (draining_ && enqueued_.empty()) {
            running_ = false;
            stopped = true;
        }
        callback = callback_;
        callbackQueue = callbackQueue_;
    }
    // The buffer that ends a drain is not handed back; the listener hears of the stop instead.
    if (callback && !stopped) {
        auto self = shared_from_this();
        if (callbackQueue)
            callbackQueue->async([self, callback, index] { callback(*self, index); });
        else
            callback(*self, index);
    }
    if (stopped) notifyRunning(false);
}

}  // namespace media
