/*
 * Drives an audio input queue in the voice PCM format. init creates the queue with metering and
 * three half-second buffers, and startRecord enqueues them and starts it. Each filled buffer comes
 * back through handleInput, goes to the delegate, and is enqueued again while recording lasts. The
 * queue's running changes set isRecording_ and are posted as started and stopped notices, which
 * each recorder relays to its delegate. The queue holds the recorder weakly.
 */
#include "service/voice/AQRecorder.h"

#include "fnd/log.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "media/audio_input_queue.h"
#include "service/voice/voice_format.h"

namespace zorvan {

std::shared_ptr<AQRecorder> AQRecorder::create() {
    auto recorder = fnd::make<AQRecorder>();
    recorder->init();
    return recorder;
}

void AQRecorder::init() {
    setupAudioFormat(&dataFormat_);
    std::weak_ptr<AQRecorder> weak = self<AQRecorder>();
    queue_ =
        media::AudioInputQueue::create(dataFormat_, fnd::bindWeak(weak, &AQRecorder::handleInput));
    queue_->setMeteringEnabled(true);
    queue_->setRunningListener(fnd::bindWeak(weak, &AQRecorder::runningChanged));
    // Half a second of audio in bytes: bytes per packet times the sample rate, halved.
    int bytes = int(dataFormat_.bytesPerPacket * dataFormat_.sampleRate * 0.5);
    for (int& b : buffers_)
        b = queue_->allocateBuffer(std::uint32_t(bytes));
    isRecording_ = false;
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.observe(self<AQRecorder>(), kStartedNotification, &AQRecorder::recorderStart);
    center.observe(self<AQRecorder>(), kStoppedNotification, &AQRecorder::recorderStop);
}

void AQRecorder::runningChanged(bool running) {
    isRecording_ = running;
    fnd::NotificationCenter::defaultCenter().post(running ? kStartedNotification
                                                          : kStoppedNotification);
}

AQRecorder::~AQRecorder() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (queue_) queue_->dispose();
}

void AQRecorder::setupAudioFormat(media::AudioFormat* format) {
    *format = voicePcmFormat();
}

bool AQRecorder::startRecord() {
    // Stops any running recording first; if that stop fails, nothing is enqueued.
    if (!stopRecord()) return false;
    for (int b : buffers_)
        queue_->enqueueBuffer(b);
    // If the start fails, the queue is stopped and the flag is cleared again.
    isRecording_ = true;
    int status = queue_->start();
    if (status != media::AudioInputQueue::kOk) {
        fnd::log::warn("err status = %d", status);
        queue_->stop();
        isRecording_ = false;
        return false;
    }
    return true;
}

bool AQRecorder::stopRecord() {
    bool ok = true;
    // Only a running queue is flushed and stopped; the flag is cleared even when stop fails, and
    // false comes back then.
    if (isRecording_) {
        queue_->flush();
        if (queue_->stop() != media::AudioInputQueue::kOk) {
            fnd::log::warn("Could not stop Audio queue");
            ok = false;
        }
    }
    isRecording_ = false;
    return ok;
}

float AQRecorder::getPeakPower() const {
    return isRecording_ ? queue_->peakPower() : 0.0f;
}

void AQRecorder::handleInput(media::AudioInputQueue&, int b) {
    auto& buffer = queue_->buffer(b);
    // An empty buffer is neither passed on nor enqueued again.
    if (buffer.packetCount == 0) return;
    auto keep = self();  // the delegate may release the recorder
    if (auto delegate = delegate_.lock())
        delegate->aqRecorder(*this, buffer.data.data(), buffer.byteSize);
    // Once recording has stopped, the buffer stays out of the queue until startRecord enqueues all
    // three again.
    if (isRecording_) queue_->enqueueBuffer(b);
}

void AQRecorder::recorderStart() {
    if (auto delegate = delegate_.lock()) delegate->aqRecorderStart();
}

void AQRecorder::recorderStop() {
    if (auto delegate = delegate_.lock()) delegate->aqRecorderStop();
}

}  // namespace zorvan
