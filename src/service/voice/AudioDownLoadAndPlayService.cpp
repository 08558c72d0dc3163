/*
 * Plays the recorded voice file. start reads the whole file, skips its header, sets an AQPlayer up
 * from that header and starts it. aqPlayer then decodes frames from a read cursor each time the
 * player needs a buffer. The decoder is released once, on the player's stopped notice or at
 * destruction, whichever comes first.
 */
#include "service/voice/AudioDownLoadAndPlayService.h"

#include "fnd/file.h"
#include "fnd/log.h"
#include "media/audio_session.h"
#include "service/voice/AudioRecordAndUploadService.h"
#include "service/voice/SpeexUtil.h"

namespace zorvan {

AudioDownLoadAndPlayService::AudioDownLoadAndPlayService() {
    media::AudioSession::setCategory(media::AudioSession::Category::PlayAndRecord);
    media::AudioSession::setActive(true);
}

AudioDownLoadAndPlayService::~AudioDownLoadAndPlayService() {
    if (player_) player_->stopPlay();
    if (ownsDecoder_) speex_util_decoder_release();
}

bool AudioDownLoadAndPlayService::start() {
    speex_util_decoder_init();
    // Set before any check, so a later failure still leaves the release to aqPlayerStop or the
    // destructor.
    ownsDecoder_ = true;
    media::AudioSession::setCategory(media::AudioSession::Category::PlayAndRecord);
    audioBuf_ = fnd::file::read(AudioRecordAndUploadService::recordPath()).value_or("");
    if (audioBuf_.size() < std::size_t(kSpeexHeaderBytes)) return false;
    audioBufReadCur_ = kSpeexHeaderBytes;
    player_ = AQPlayer::create();
    player_->setDelegate(self<AudioDownLoadAndPlayService>());
    if (!player_->setupFormatWithSpeexHeader(
            reinterpret_cast<const std::uint8_t*>(audioBuf_.data())))
        return false;
    return player_->startPlay();
}

void AudioDownLoadAndPlayService::aqPlayer(AQPlayer&, std::int16_t* pcm, int maxFrames,
                                           int* readFrames) {
    int used = 0;
    *readFrames = speex_util_decode_frames(
        pcm, reinterpret_cast<const std::uint8_t*>(audioBuf_.data()) + audioBufReadCur_,
        int(audioBuf_.size() - audioBufReadCur_), maxFrames, &used);
    // The cursor moves by the bytes the decoder used, not by the frames it read.
    audioBufReadCur_ += std::size_t(used);
}

void AudioDownLoadAndPlayService::aqPlayerStart() {
    fnd::log::debug("aqPlayerStart");
}

void AudioDownLoadAndPlayService::aqPlayerStop() {
    fnd::log::debug("aqPlayerStop");
    if (ownsDecoder_) speex_util_decoder_release();
    // Cleared so that the destructor does not release the decoder a second time.
    ownsDecoder_ = false;
}

void AudioDownLoadAndPlayService::stop() {
    if (player_) player_->stopPlay();
    player_.reset();
    audioBuf_.clear();
    audioBufReadCur_ = 0;
}

}  // namespace zorvan
