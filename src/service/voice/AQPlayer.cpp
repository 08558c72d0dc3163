/*
 * Drives an audio output queue for voice playback. setupFormatWithSpeexHeader checks the header,
 * sets a 16-bit packed signed PCM format and creates the queue with three buffers; startPlay then
 * fills the buffers from the delegate and starts the queue. Each buffer the queue hands back goes
 * to fillBuffer, which asks the delegate for more frames and either enqueues the buffer again or
 * stops the queue. The queue's running changes set isPlaying_ and are posted as started and
 * stopped notices, which the player relays to its delegate. The queue's callbacks hold the player
 * weakly, so the queue does not keep it alive.
 */
#include "service/voice/AQPlayer.h"

#include <cstring>

#include "fnd/log.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "media/audio_output_queue.h"
#include "service/voice/SpeexUtil.h"
#include "service/voice/voice_format.h"

namespace zorvan {

namespace {
// Shared by all players and set by the latest accepted header; fillBuffer reads it for every
// buffer.
int framesPerBufferValue = 0;
}

int AQPlayer::framesPerBuffer() {
    return framesPerBufferValue;
}

std::shared_ptr<AQPlayer> AQPlayer::create() {
    auto player = fnd::make<AQPlayer>();
    player->init();
    return player;
}

void AQPlayer::init() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.observe(self<AQPlayer>(), kStartedNotification, &AQPlayer::playerStart);
    center.observe(self<AQPlayer>(), kStoppedNotification, &AQPlayer::playerStop);
}

AQPlayer::~AQPlayer() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (queue_) queue_->dispose();
}

bool AQPlayer::setupFormatWithSpeexHeader(const std::uint8_t* header) {
    int rate = speex_util_header_field(header, 36);
    int channels = speex_util_header_field(header, 48);
    int frameSize = speex_util_header_field(header, 56);
    // A rate of at least twice the frame size keeps framesPerBufferValue at 1 or more: a rate of
    // 320 with 160-sample frames gives 320/160 = 2, halved to 1.
    if (frameSize != kVoiceFrameSamples || rate < 2 * kVoiceFrameSamples || rate > 48000 ||
        channels != 1)
        return false;
    // Frames in half a second: 8000 Hz with 160-sample frames gives 8000/160 = 50, halved to 25.
    framesPerBufferValue = int((rate / frameSize) * 0.5);
    dataFormat_ = media::AudioFormat{};
    dataFormat_.sampleRate = rate;
    dataFormat_.formatFlags =
        media::AudioFormat::kFlagSignedInteger | media::AudioFormat::kFlagPacked;
    dataFormat_.channelsPerFrame = std::uint32_t(channels);
    dataFormat_.bitsPerChannel = 16;
    dataFormat_.framesPerPacket = 1;
    dataFormat_.bytesPerFrame = dataFormat_.bytesPerPacket = 2 * std::uint32_t(channels);
    std::weak_ptr<AQPlayer> weak = self<AQPlayer>();
    // A second accepted header replaces the queue and its buffers.
    if (queue_) queue_->dispose();
    queue_ =
        media::AudioOutputQueue::create(dataFormat_, fnd::bindWeak(weak, &AQPlayer::bufferPlayed));
    queue_->setRunningListener(fnd::bindWeak(weak, &AQPlayer::runningChanged));
    // Half a second of PCM: 2 bytes per packet at 8000 Hz gives 8000 bytes.
    auto bytes = std::uint32_t(dataFormat_.bytesPerPacket * dataFormat_.sampleRate * 0.5);
    for (int& b : buffers_)
        b = queue_->allocateBuffer(bytes);
    queue_->setVolume(1.0f);
    return true;
}

void AQPlayer::bufferPlayed(media::AudioOutputQueue&, int buffer) {
    fillBuffer(buffer);
}

void AQPlayer::runningChanged(bool running) {
    isPlaying_ = running;
    fnd::NotificationCenter::defaultCenter().post(running ? kStartedNotification
                                                          : kStoppedNotification);
}

bool AQPlayer::fillBuffer(int b) {
    fnd::log::debug("in");
    auto& buffer = queue_->buffer(b);
    // With no delegate, read stays 0 and the queue is stopped below.
    std::memset(buffer.data.data(), 0, buffer.data.size());
    int read = 0;
    if (auto delegate = delegate_.lock())
        delegate->aqPlayer(*this, reinterpret_cast<std::int16_t*>(buffer.data.data()),
                           framesPerBufferValue, &read);
    fnd::log::debug("readCount = %d", read);
    // With no frame left, the queue is stopped without the immediate flag and this buffer is not
    // enqueued.
    if (read < 1) {
        queue_->stop(false);
        fnd::log::debug("play end");
        return false;
    }
    // Clamped so that byteSize never covers more frames than the buffer asked for.
    read = std::min(read, framesPerBufferValue);
    buffer.byteSize = std::uint32_t(read * kVoiceFrameBytes);
    queue_->enqueueBuffer(b);
    return true;
}

bool AQPlayer::startPlay() {
    // Needs a queue from an accepted header; if stopping the current play fails, nothing starts.
    if (!queue_ || !stopPlay()) return false;
    int enqueued = 0;
    for (int b : buffers_)
        enqueued += fillBuffer(b) ? 1 : 0;
    // Nothing to play: the queue is not started at all.
    if (enqueued == 0) return false;
    if (queue_->start() != media::AudioOutputQueue::kOk) {
        fnd::log::warn("couldn't start audio queue");
        return false;
    }
    return true;
}

bool AQPlayer::stopPlay() {
    // Stops immediately, and only when playing; isPlaying_ is cleared even when there is no queue.
    if (isPlaying_ && queue_ && queue_->stop(true) != media::AudioOutputQueue::kOk) {
        fnd::log::warn("couldn't stop audio queue");
        return false;
    }
    isPlaying_ = false;
    return true;
}

void AQPlayer::playerStart() {
    if (auto delegate = delegate_.lock()) delegate->aqPlayerStart();
}

void AQPlayer::playerStop() {
    if (auto delegate = delegate_.lock()) delegate->aqPlayerStop();
}

}  // namespace zorvan
