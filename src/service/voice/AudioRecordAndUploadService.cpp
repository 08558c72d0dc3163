/*
 * Records the microphone into the raw voice file in the temporary folder: `start` writes the voice
 * header and starts a recorder, each recorder callback encodes its buffer into Speex frames
 * appended to the file, and `stop` ends the recorder and closes the file. The audio session and
 * the Speex encoder are set up at construction, and the encoder is released at destruction.
 */
#include "service/voice/AudioRecordAndUploadService.h"

#include <vector>

#include "fnd/log.h"
#include "fnd/sandbox.h"
#include "media/audio_session.h"
#include "service/voice/SpeexUtil.h"
#include "service/voice/voice_format.h"

namespace zorvan {

AudioRecordAndUploadService::AudioRecordAndUploadService() {
    media::AudioSession::setCategory(media::AudioSession::Category::PlayAndRecord);
    media::AudioSession::setActive(true);
    speex_util_encoder_init();
}

AudioRecordAndUploadService::~AudioRecordAndUploadService() {
    speex_util_encoder_release();
    if (fp_) std::fclose(fp_);
    if (recorder_) recorder_->stopRecord();
}

std::string AudioRecordAndUploadService::recordPath() {
    return fnd::Sandbox::tmp() + "/record";
}

void AudioRecordAndUploadService::start() {
    std::string path = recordPath();
    fnd::log::debug("path = %@", path);
    std::uint8_t header[kSpeexHeaderBytes];
    speex_util_init_header(header);
    // A file left open by an earlier start without a stop is closed before the path is reopened
    // and truncated.
    if (fp_) std::fclose(fp_);
    fp_ = std::fopen(path.c_str(), "wb");
    if (!fp_)
        fnd::log::warn("couldn't open file");
    else
        std::fwrite(header, 1, sizeof(header), fp_);
    // Each start makes a new recorder, and the earlier one's reference is dropped here.
    recorder_ = AQRecorder::create();
    recorder_->setDelegate(self<AudioRecordAndUploadService>());
    recorder_->startRecord();
}

void AudioRecordAndUploadService::aqRecorder(AQRecorder&, const std::uint8_t* data,
                                             unsigned long length) {
    // Rounds up so a trailing partial frame counts as a whole one; the buffer then fits the worst
    // case of a 4-byte length prefix plus the largest packet for every frame.
    int frames = int((length + kVoiceFrameBytes - 1) / kVoiceFrameBytes);
    std::vector<std::uint8_t> out(std::size_t(frames) * (4 + kVoiceMaxPacketBytes));
    int written = 0;
    speex_util_encode_frames(data, int(length), out.data(), &written);
    if (fp_) std::fwrite(out.data(), 1, std::size_t(written), fp_);
}

void AudioRecordAndUploadService::stop() {
    if (recorder_) recorder_->stopRecord();
    recorder_.reset();
    fnd::log::debug("write ok");
    // Cleared after closing so neither the destructor nor a later start closes the same handle
    // again.
    if (fp_) std::fclose(fp_);
    fp_ = nullptr;
}

}  // namespace zorvan
