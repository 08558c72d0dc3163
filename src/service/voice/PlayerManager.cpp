/*
 * Keeps a single process-wide voice player manager. It chooses an Ogg/Speex or MP3 player by
 * looking for an extension anywhere in the file path. It holds at most one player at a time: a
 * play request while one exists only stops it. Players report their end through PlayFinish, which
 * drops the player and tells the PlayingDelegate. A proximity notification switches the audio
 * session category between playback and play-and-record.
 */
#include "service/voice/PlayerManager.h"

#include <mutex>

#include "fnd/file.h"
#include "fnd/log.h"
#include "fnd/notification_center.h"
#include "media/audio_file_player.h"
#include "media/audio_session.h"
#include "service/voice/Decapsulator.h"
#include "service/voice/QVMp3Player.h"
#include "service/voice/QVOggPlayer.h"

namespace zorvan {

namespace {

// Guards creation and release of the shared instance.
std::mutex sharedMutex;
std::shared_ptr<PlayerManager>& shared() {
    static std::shared_ptr<PlayerManager> manager;
    return manager;
}

bool contains(const std::string& path, const char* part) {
    return path.find(part) != std::string::npos;
}

}  // namespace

std::shared_ptr<PlayerManager> PlayerManager::sharedManager() {
    std::lock_guard lock(sharedMutex);
    if (!shared()) {
        shared() = fnd::make<PlayerManager>();
        // init runs once, at creation, while the lock is still held.
        shared()->init();
    }
    return shared();
}

void PlayerManager::releaseSharedManager() {
    std::shared_ptr<PlayerManager> old;
    {
        std::lock_guard lock(sharedMutex);
        // The manager is swapped out under the lock, but `old` is released only after the lock is
        // gone. Its destructor, which removes the observer, therefore runs without sharedMutex
        // held.
        old.swap(shared());
    }
}

void PlayerManager::init() {
    fnd::NotificationCenter::defaultCenter().observe(self<PlayerManager>(),
                                                     media::AudioSession::kProximityStateDidChange,
                                                     &PlayerManager::sensorStateChange);
    media::AudioSession::overrideOutputToSpeaker(true);
}

PlayerManager::~PlayerManager() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void PlayerManager::playAudioWithFileName(const std::optional<std::string>& path,
                                          std::weak_ptr<PlayingDelegate> delegate,
                                          const std::shared_ptr<ui::ImageView>& view) {
    if (!path) return;
    // The delegate is replaced first, so even a request that only stops playback notifies the new
    // delegate.
    delegate_ = std::move(delegate);
    const std::string& file = *path;
    std::shared_ptr<QVBasePlayer> player;
    // The match is by substring, not suffix. "a.ogg.mp3" is taken as Ogg because the Ogg test
    // comes first.
    if (contains(file, ".ogg") || contains(file, ".spx")) {
        media::AudioSession::setActive(true);
        if (!audioPlayer_) {
            auto ogg = fnd::make<QVOggPlayer>();
            ogg->initWithAudioPath(file);
            player = ogg;
        }
    } else if (contains(file, ".mp3")) {
        if (!fnd::file::exists(file)) {
            fnd::log::info("要播放的文件不存在:%@", file);
            // A missing MP3 file still sends playingStoped, so the caller can reset its view.
            tellStopped();
            return;
        }
        if (!audioPlayer_) {
            player = fnd::make<QVMp3Player>();
            player->initWithAudioPath(file);
        }
    } else {
        tellStopped();
        return;
    }
    if (audioPlayer_) {
        // A tap while something plays only stops it.
        auto current = audioPlayer_;
        current->playingStop();
        audioPlayer_.reset();
        return;
    }
    // The player is stored before play starts, so a finish that arrives during play is recognised
    // as the current player.
    audioPlayer_ = player;
    player->setDelegate(self<PlayerManager>());
    player->play_withAnimation(view);
}

void PlayerManager::stopPlaying() {
    if (auto player = audioPlayer_) {
        // audioPlayer_ is cleared before stop, while the local copy keeps the player alive through
        // the call.
        audioPlayer_.reset();
        player->stop();
    }
    tellStopped();
}

void PlayerManager::PlayFinish(QVBasePlayer& player) {
    // A player that was already replaced ends nothing but itself.
    if (audioPlayer_ && audioPlayer_.get() != &player) return;
    stopPlaying();
}

void PlayerManager::tellStopped() {
    // Keeps the manager alive while the delegate runs.
    auto keep = self();
    if (auto delegate = delegate_.lock()) delegate->playingStoped();
}

void PlayerManager::sensorStateChange() {
    if (media::AudioSession::proximityState()) {
        fnd::log::info("Device is close to user");
        media::AudioSession::setCategory(media::AudioSession::Category::PlayAndRecord);
    } else {
        fnd::log::info("Device is not close to user");
        media::AudioSession::setCategory(media::AudioSession::Category::Playback);
    }
}

bool PlayerManager::isMp3(const std::optional<std::string>& path) {
    return !path || contains(*path, ".mp3");
}

float PlayerManager::getTimeFromFilePath(const std::optional<std::string>& path) {
    // A nil path counts as MP3 here and gives 0. Other paths that are not MP3 go to the Ogg/Speex
    // duration reader.
    if (isMp3(path)) return path ? float(media::AudioFilePlayer::fileDuration(*path)) : 0.0f;
    return Decapsulator::getSpxOggTimeWithFile(*path);
}

}  // namespace zorvan
