/*
 * Holds the playing state of one voice player, and toggles start and stop around the subclass's
 * start and stop. Starting animates the bubble's image view. Stopping by toggle drops the
 * delegate, so no finish reaches it. playingStop is the natural end: the animation stops and the
 * delegate hears PlayFinish. Stopping switches the session category to play-and-record.
 */
#include "service/voice/QVBasePlayer.h"

#include "fnd/log.h"
#include "media/audio_session.h"
#include "ui/image_view.h"

namespace zorvan {

void QVBasePlayer::initWithAudioPath(const std::string& path) {
    filePath_ = path;
    isPlaying_ = false;
}

void QVBasePlayer::play_withAnimation(const std::shared_ptr<ui::ImageView>& view) {
    media::AudioSession::setCategory(media::AudioSession::Category::Playback);
    if (isPlaying_) {
        stop();
        // Dropping the delegate means a toggled stop is not reported as a finish.
        delegate_.reset();
        if (view) view->stopAnimating();
        isPlaying_ = false;
        // This sets the category to PlayAndRecord, overriding the Playback set at the top of the
        // method.
        stopProximityMonitering();
    } else {
        start();
        if (view) view->startAnimating();
        anView_ = view;
        startProximityMonitering();
        isPlaying_ = true;
    }
}

void QVBasePlayer::playSound() {
    if (isPlaying_) {
        stop();
        delegate_.reset();
        isPlaying_ = false;
        stopProximityMonitering();
    } else {
        start();
        startProximityMonitering();
        isPlaying_ = true;
    }
}

void QVBasePlayer::playingStop() {
    // The delegate may drop the last reference to this player.
    auto keep = self();  // the delegate releases the player
    isPlaying_ = false;
    if (auto view = anView_.lock()) view->stopAnimating();
    if (auto delegate = delegate_.lock()) delegate->PlayFinish(*this);
}

void QVBasePlayer::startProximityMonitering() {
    fnd::log::debug("开启距离监听");
}

void QVBasePlayer::stopProximityMonitering() {
    media::AudioSession::setCategory(media::AudioSession::Category::PlayAndRecord);
    fnd::log::debug("关闭距离监听");
}

}  // namespace zorvan
