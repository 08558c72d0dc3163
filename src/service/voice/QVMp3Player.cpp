/*
 * Plays an MP3 file by reading it whole into an audio file player, and forwards that player's
 * finish, decode-error and interruption callbacks through weak bindings. Both a finish and a
 * decode error release the audio player and call playingStop. A file that cannot be read or
 * decoded gets the same ending, one turn later. releasePlayer clears every callback before
 * stopping, so a deliberate stop never reports a finish.
 */
#include "service/voice/QVMp3Player.h"

#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/log.h"
#include "media/audio_file_player.h"
#include "media/audio_session.h"

namespace zorvan {

QVMp3Player::~QVMp3Player() {
    releasePlayer();
}

void QVMp3Player::releasePlayer() {
    if (!avAudioPlayer_) return;
    // Callbacks are cleared before stop, so stopping cannot re-enter audioPlayerDidFinishPlaying.
    avAudioPlayer_->onFinish(nullptr);
    avAudioPlayer_->onDecodeError(nullptr);
    avAudioPlayer_->onBeginInterruption(nullptr);
    avAudioPlayer_->onEndInterruption(nullptr);
    avAudioPlayer_->stop();
    avAudioPlayer_.reset();
}

void QVMp3Player::start() {
    media::AudioSession::setCategory(media::AudioSession::Category::Playback);
    media::AudioSession::setActive(true);
    std::string error;
    avAudioPlayer_ =
        media::AudioFilePlayer::fromData(fnd::file::read(filePath_).value_or(""), &error);
    if (!avAudioPlayer_) {
        // Ends on the next turn, after the caller has marked the playback started.
        fnd::dispatch::async_main([self = self<QVMp3Player>()] {
            // play_withAnimation and playSound set isPlaying_ only after start returns, hence the
            // deferral. A stop in between leaves isPlaying_ false, and nothing is reported.
            if (self->isPlaying_) self->audioPlayerDecodeErrorDidOccur();
        });
        return;
    }
    // Weak bindings keep the audio player's callbacks from holding this player alive.
    std::weak_ptr<QVMp3Player> weak = self<QVMp3Player>();
    avAudioPlayer_->onFinish(fnd::bindWeak(weak, &QVMp3Player::audioPlayerDidFinishPlaying));
    avAudioPlayer_->onDecodeError(
        fnd::bindWeak(weak, &QVMp3Player::audioPlayerDecodeErrorDidOccur));
    avAudioPlayer_->onBeginInterruption(
        fnd::bindWeak(weak, &QVMp3Player::audioPlayerBeginInterruption));
    avAudioPlayer_->onEndInterruption(
        fnd::bindWeak(weak, &QVMp3Player::audioPlayerEndInterruption));
    avAudioPlayer_->setVolume(1.0f);
    avAudioPlayer_->prepareToPlay();
    avAudioPlayer_->play();
}

void QVMp3Player::stop() {
    releasePlayer();
}

void QVMp3Player::audioPlayerDidFinishPlaying(bool) {
    releasePlayer();
    playingStop();
}

void QVMp3Player::audioPlayerDecodeErrorDidOccur() {
    fnd::log::warn("解码错误！");
    audioPlayerDidFinishPlaying(false);
}

void QVMp3Player::audioPlayerEndInterruption(int options) {
    fnd::log::info("中断结束，恢复播放");
    // Playback resumes only when the interruption asks for it and the audio player has not been
    // released.
    if (options == media::AudioFilePlayer::kInterruptionShouldResume && avAudioPlayer_)
        avAudioPlayer_->play();
}

}  // namespace zorvan
