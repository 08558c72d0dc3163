/*
 * Plays one file through the shared PlayerManager, which has a single delegate. start makes this
 * service that delegate, stop clears it, and playingStoped reports the end to this service's own
 * delegate.
 */
#include "service/voice/AudioDownLoadAndPlayServiceOgg.h"

namespace zorvan {

void AudioDownLoadAndPlayServiceOgg::initWithAudioPath(const std::string& path) {
    isPlaying_ = false;
    audioPath_ = path;
}

void AudioDownLoadAndPlayServiceOgg::start() {
    if (isPlaying_) stop();
    auto manager = PlayerManager::sharedManager();
    manager->setDelegate(self<AudioDownLoadAndPlayServiceOgg>());
    manager->playAudioWithFileName(audioPath_, self<AudioDownLoadAndPlayServiceOgg>(), nullptr);
    // Set when the play is requested, not when playing begins.
    isPlaying_ = true;
}

void AudioDownLoadAndPlayServiceOgg::stop() {
    if (!isPlaying_) return;
    auto manager = PlayerManager::sharedManager();
    manager->stopPlaying();
    manager->setDelegate({});
    isPlaying_ = false;
}

void AudioDownLoadAndPlayServiceOgg::playingStoped() {
    isPlaying_ = false;
    auto keep = self();
    if (auto delegate = delegate_.lock()) delegate->audioDownLoadAndPlayServiceFinish();
}

}  // namespace zorvan
