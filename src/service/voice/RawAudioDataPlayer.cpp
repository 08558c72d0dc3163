/*
 * Plays PCM that arrives in pieces through an audio output queue with kBufferCount buffers.
 * Producers append to pcmData_ under synlock_. The queue's callback, on its own serial thread,
 * returns a played buffer to emptyBuffers_ and tries to refill it. A buffer is filled only when
 * kPlayBytes are waiting or input is over. Playback ends when input is over, nothing is unread and
 * every buffer is idle; kPlayingOverNotification is then posted once, unless stopPlay ran first.
 * An optional low-water callback asks for more data.
 */
#include "service/voice/RawAudioDataPlayer.h"

#include <algorithm>
#include <cstring>

#include "fnd/dispatch.h"
#include "fnd/log.h"
#include "fnd/notification_center.h"
#include "media/audio_output_queue.h"
#include "service/voice/voice_format.h"

namespace zorvan {

RawAudioDataPlayer::RawAudioDataPlayer() = default;

RawAudioDataPlayer::~RawAudioDataPlayer() {
    if (audioQueue_) audioQueue_->dispose();
}

void RawAudioDataPlayer::initAudio() {
    if (audioQueue_) return;
    audioThread_ = fnd::dispatch::serial("RawAudioDataPlayer");
    std::weak_ptr<RawAudioDataPlayer> weak = self<RawAudioDataPlayer>();
    audioQueue_ = media::AudioOutputQueue::create(
        voicePcmFormat(),
        [weak](media::AudioOutputQueue&, int buffer) {
            auto self = weak.lock();
            if (!self) return;
            {
                std::lock_guard lock(self->synlock_);
                self->putEmptyBufferLocked(buffer);
            }
            self->readPCMAndPlay(buffer);
        },
        audioThread_);
    for (int i = 0; i < kBufferCount; ++i) {
        buffers_[i] = audioQueue_->allocateBuffer(kBufferBytes);
        fnd::log::debug("AudioQueueAllocateBuffer i = %d,result = %d", i, 0);
    }
}

void RawAudioDataPlayer::prepare() {
    std::lock_guard lock(synlock_);
    dataInputOver_ = false;
    pcmData_.clear();
    readedBytes_ = 0;
    emptyBuffers_.clear();
}

void RawAudioDataPlayer::startPlay() {
    initAudio();
    // Right after prepare nothing is waiting and input is not over, so the priming loop records
    // every buffer as empty. The first inputs then fill them.
    prepare();
    if (audioQueue_->start() != media::AudioOutputQueue::kOk) {
        // A queue that fails to start still posts the end notice, so listeners do not wait.
        finish();
        return;
    }
    for (int b : buffers_)
        readPCMAndPlay(b);
}

void RawAudioDataPlayer::stopPlay() {
    isOver_ = true;
    if (audioQueue_) audioQueue_->stop(true);
}

void RawAudioDataPlayer::inputNewDataFromBuffer(const std::uint8_t* data, int length) {
    int idle = -1;
    {
        std::lock_guard lock(synlock_);
        if (length > 0) pcmData_.append(reinterpret_cast<const char*>(data), std::size_t(length));
        // Only one idle buffer is refilled per input. The refill runs after the lock is released
        // because readPCMAndPlay takes the lock itself.
        if (!emptyBuffers_.empty()) idle = emptyBuffers_.front();
    }
    if (idle >= 0) readPCMAndPlay(idle);
}

void RawAudioDataPlayer::setIsDataInputOver(bool over) {
    bool end = false;
    int idle = -1;
    {
        std::lock_guard lock(synlock_);
        dataInputOver_ = over;
        // The end is decided here only when every buffer is idle. Otherwise the last buffer's
        // callback decides it.
        if (over && int(emptyBuffers_.size()) == kBufferCount) {
            // A tail shorter than one buffer is still played before the end.
            if (pcmData_.size() > readedBytes_)
                idle = emptyBuffers_.front();
            else
                end = true;
        }
    }
    if (idle >= 0) readPCMAndPlay(idle);
    if (end) {
        fnd::log::debug("audio queue play over");
        finish();
    }
}

bool RawAudioDataPlayer::isDataInputOver() const {
    std::lock_guard lock(synlock_);
    return dataInputOver_;
}

void RawAudioDataPlayer::setLowWater(std::size_t bytes, std::function<void()> more) {
    std::lock_guard lock(synlock_);
    lowWater_ = bytes;
    more_ = std::move(more);
}

std::size_t RawAudioDataPlayer::unplayedBytes() const {
    std::lock_guard lock(synlock_);
    return pcmData_.size() - readedBytes_;
}

std::string RawAudioDataPlayer::receivedPcm() const {
    std::string pcm;
    if (audioQueue_)
        for (const auto& played : audioQueue_->played())
            pcm += played.bytes;
    std::lock_guard lock(synlock_);
    // Bytes already played by the queue come first, then the unread tail.
    pcm.append(pcmData_, readedBytes_);
    return pcm;
}

void RawAudioDataPlayer::readPCMAndPlay(int buffer) {
    if (isOver_) return;
    bool end = false;
    std::function<void()> more;
    {
        std::lock_guard lock(synlock_);
        std::size_t n = pcmData_.size() - readedBytes_;
        // Below kPlayBytes, with input still open, the buffer waits as empty rather than playing a
        // short piece.
        if (n >= std::size_t(kPlayBytes) || dataInputOver_) {
            if (!emptyBuffers_.empty()) {
                if (n > 0 || !dataInputOver_) {
                    removeEmptyBufferLocked(buffer);
                    std::size_t take = std::min<std::size_t>(n, kPlayBytes);
                    auto& b = audioQueue_->buffer(buffer);
                    std::memcpy(b.data.data(), pcmData_.data() + readedBytes_, take);
                    b.byteSize = std::uint32_t(take);
                    readedBytes_ += take;
                    audioQueue_->enqueueBuffer(buffer);
                    // What was handed out goes once it outweighs what waits.
                    if (readedBytes_ >= pcmData_.size() - readedBytes_) {
                        pcmData_.erase(0, readedBytes_);
                        readedBytes_ = 0;
                    }
                    if (!dataInputOver_ && pcmData_.size() - readedBytes_ < lowWater_) more = more_;
                } else if (int(emptyBuffers_.size()) == kBufferCount) {
                    // Input over, nothing unread and every buffer idle: playback is complete.
                    end = true;
                }
            }
        } else {
            putEmptyBufferLocked(buffer);
        }
    }
    // The low-water callback runs outside the lock, so it can feed input without deadlocking.
    if (more) more();
    if (end) {
        fnd::log::debug("audio queue play over");
        finish();
    }
}

void RawAudioDataPlayer::putEmptyBufferLocked(int buffer) {
    // A buffer is never listed twice, so the count of idle buffers equals kBufferCount only when
    // all are idle.
    if (std::find(emptyBuffers_.begin(), emptyBuffers_.end(), buffer) == emptyBuffers_.end())
        emptyBuffers_.push_back(buffer);
}

void RawAudioDataPlayer::removeEmptyBufferLocked(int buffer) {
    emptyBuffers_.erase(std::remove(emptyBuffers_.begin(), emptyBuffers_.end(), buffer),
                        emptyBuffers_.end());
}

void RawAudioDataPlayer::finish() {
    {
        std::lock_guard lock(synlock_);
        // A second end is dropped, and a player stopped by stopPlay posts no end at all.
        if (ended_ || isOver_) return;
        ended_ = true;
    }
    if (audioQueue_) audioQueue_->stop(true);
    // Observers may release the player's owner, so the player keeps itself alive until the post
    // returns.
    auto keep = self();  // observers may release the player's owner
    fnd::NotificationCenter::defaultCenter().post(kPlayingOverNotification, keep);
}

}  // namespace zorvan
