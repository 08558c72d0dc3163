/*
 * Plays an Ogg/Speex file through a Decapsulator, which calls back here as its delegate when
 * playback ends. That end is moved to the main thread, and it is ignored once stop has run.
 * Stopping detaches the delegate, stops the decapsulator and releases it one second later.
 */
#include "service/voice/QVOggPlayer.h"

#include "fnd/dispatch.h"

namespace zorvan {

QVOggPlayer::~QVOggPlayer() {
    if (decapsulator_) {
        // The delegate is detached first, so the decapsulator cannot call back into a player being
        // destroyed.
        decapsulator_->setDelegate({});
        decapsulator_->stopPlaying();
    }
}

void QVOggPlayer::initWithAudioPath(const std::string& path) {
    QVBasePlayer::initWithAudioPath(path);
    decapsulator_ = Decapsulator::create(path);
    decapsulator_->setDelegate(self<QVOggPlayer>());
}

void QVOggPlayer::start() {
    if (decapsulator_) decapsulator_->play();
}

void QVOggPlayer::stop() {
    stopped_ = true;
    if (!decapsulator_) return;
    decapsulator_->setDelegate({});
    decapsulator_->stopPlaying();
    // The decapsulator stays alive for one more second after stopPlaying, with this player kept
    // alive by the capture.
    fnd::dispatch::after(1.0, [self = self<QVOggPlayer>()] { self->release_des(); });
}

void QVOggPlayer::release_des() {
    decapsulator_.reset();
}

void QVOggPlayer::decapsulatingAndPlayingOver() {
    fnd::dispatch::async_main([self = self<QVOggPlayer>()] {
        // A stop that came first has already ended this playback.
        if (!self->stopped_) self->playingStop();
    });
}

}  // namespace zorvan
