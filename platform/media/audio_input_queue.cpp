/*
 * Simulates an audio input queue on the main run loop. Buffers are allocated once and enqueued by
 * index. While the queue runs, a single timer fires when the head buffer's duration of sound has
 * passed since position_. fill then reads the microphone into that buffer, pads it with zeros,
 * hands it to the callback and schedules the next head. stop and dispose drop the queued buffers.
 */
#include "media/audio_input_queue.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "fnd/clock.h"
#include "fnd/object.h"
#include "fnd/run_loop.h"

namespace media {

namespace {

// Peak of little-endian 16-bit samples, 0.0 to 1.0.
float peakOf(const std::uint8_t* bytes, std::size_t count) {
    int peak = 0;
    for (std::size_t i = 0; i + 1 < count; i += 2) {
        // Assembles a little-endian sample; abs(-32768) is 32768, which the final min() caps at
        // 1.0.
        int sample = std::int16_t(std::uint16_t(bytes[i] | bytes[i + 1] << 8));
        peak = std::max(peak, std::abs(sample));
    }
    return std::min(1.0f, float(peak) / 32767.0f);
}

}  // namespace

AudioInputQueue::AudioInputQueue(const AudioFormat& format, Callback callback)
    : format_(format), callback_(std::move(callback)) {}

std::shared_ptr<AudioInputQueue> AudioInputQueue::create(const AudioFormat& format,
                                                         Callback callback) {
    // A zero rate or frame size would make every buffer's duration undefined.
    if (format.bytesPerSecond() <= 0) return nullptr;
    return std::shared_ptr<AudioInputQueue>(new AudioInputQueue(format, std::move(callback)));
}

AudioInputQueue::~AudioInputQueue() {
    if (timer_) fnd::RunLoop::main().cancel(timer_);
}

int AudioInputQueue::allocateBuffer(std::uint32_t capacity) {
    buffers_.push_back(Buffer{std::vector<std::uint8_t>(capacity), 0, 0});
    // The index is the buffer's handle; buffers are never removed, so indexes stay valid.
    return int(buffers_.size()) - 1;
}

int AudioInputQueue::enqueueBuffer(int index) {
    // Refused after dispose, for an index out of range and for a zero-capacity buffer.
    if (disposed_ || index < 0 || index >= int(buffers_.size()) || buffers_[index].data.empty())
        return kErrorBadBuffer;
    // A buffer that is already waiting cannot be queued twice.
    if (std::find(enqueued_.begin(), enqueued_.end(), index) != enqueued_.end())
        return kErrorBadBuffer;
    enqueued_.push_back(index);
    // Only a new head needs a timer; later buffers wait behind it.
    if (running_ && enqueued_.size() == 1) scheduleHead();
    return kOk;
}

int AudioInputQueue::start() {
    if (disposed_ || !Microphone::available()) return kErrorNoDevice;
    if (running_) return kOk;
    source_ = Microphone::open();
    // The recorded time starts now.
    position_ = fnd::Clock::nowSeconds();
    setRunning(true);
    if (!enqueued_.empty()) scheduleHead();
    return kOk;
}

int AudioInputQueue::stop() {
    if (timer_) fnd::RunLoop::main().cancel(timer_);
    timer_ = 0;
    // Queued buffers are dropped and must be enqueued again after a restart.
    enqueued_.clear();
    if (running_) setRunning(false);
    return kOk;
}

void AudioInputQueue::dispose() {
    stop();
    disposed_ = true;
    // Cleared after stop(), so the listener still hears that the queue stopped.
    listener_ = nullptr;
    callback_ = nullptr;
}

void AudioInputQueue::setRunning(bool running) {
    running_ = running;
    if (auto listener = listener_) listener(running);
}

void AudioInputQueue::scheduleHead() {
    // At most one timer at a time, always for the head buffer.
    if (timer_ || enqueued_.empty()) return;
    // Sound that fell while no buffer was waiting is lost, as on a device.
    position_ = std::max(position_, fnd::Clock::nowSeconds());
    // For example a 22050-byte buffer at 44100 bytes per second is due 0.5 s after the position.
    double when = position_ + buffers_[enqueued_.front()].data.size() / format_.bytesPerSecond();
    timer_ = fnd::RunLoop::main().schedule(
        when, fnd::bindWeak(weak_from_this(), &AudioInputQueue::fill, when));
}

void AudioInputQueue::fill(double when) {
    // Run by the head's timer, which has fired: the sound up to `when` is taken.
    timer_ = 0;
    // The next buffer starts where this one ended, so buffers queued back to back leave no gap.
    position_ = when;
    if (!running_ || enqueued_.empty()) return;
    int index = enqueued_.front();
    enqueued_.pop_front();
    Buffer& b = buffers_[index];
    std::size_t got = source_ ? source_->read(b.data.data(), b.data.size()) : 0;
    std::memset(b.data.data() + got, 0, b.data.size() - got);
    b.byteSize = std::uint32_t(b.data.size());
    // No packet count for a format without a packet size.
    b.packetCount = format_.bytesPerPacket ? b.byteSize / format_.bytesPerPacket : 0;
    if (metering_) peak_ = peakOf(b.data.data(), b.byteSize);
    auto keep = shared_from_this();  // the callback may release the queue's owner
    if (auto callback = callback_) callback(*this, index);
    // Schedules the next head, if one is queued.
    scheduleHead();
}

}  // namespace media
