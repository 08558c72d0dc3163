/*
 * Records and uploads voice messages; the static helpers build the upload record, the URL, the
 * file name and the "data" field. `start` opens a new stream upload through the manager, starts a
 * minimum-time timer, opens the file, and chains recorder to Speex-Ogg encoder to this object.
 * Encoded pages are held in memory until the timer fires, then each is written to the file and the
 * upload together. `stop` completes the upload only when the minimum has passed and otherwise
 * cancels it; both go through `endRecording`, which tears down the timer, recorder, encoder,
 * uploader and file in that order.
 */
#include "service/voice/AudioRecordAndUploadServiceOgg.h"

#include <nlohmann/json.hpp>

#include "base/upload/uploadlib/drosk/MerroMD5Util.h"
#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "fnd/bundle.h"
#include "fnd/clock.h"
#include "fnd/date.h"
#include "fnd/dispatch.h"
#include "fnd/keychain.h"
#include "fnd/log.h"
#include "fnd/sandbox.h"
#include "fnd/timer.h"
#include "media/audio_session.h"
#include "service/voice/AudioUploadInfo.h"
#include "service/voice/HttpStreamUpLoadManager.h"
#include "ui/screen.h"

namespace zorvan {

void AudioRecordAndUploadServiceOgg::audio_record_start_for_request_permission(
    std::shared_ptr<RecordPermissionCaller> caller) {
    if (!caller) return;
    // Systems below major version 7 are not asked, and recording is allowed at once.
    if (ui::Screen::main().systemMajorVersion() < 7) {
        caller->record_allow_start();
        return;
    }
    media::AudioSession::requestRecordPermission([caller](bool granted) {
        // The answer comes on a background thread; the caller touches its screen.
        fnd::dispatch::async_main([caller, granted] {
            if (!granted) {
                caller->record_refush();
                return;
            }
            auto flag = fnd::Keychain::get(kPermissionService, kPermissionAccount);
            // The flag is rewritten as "1" only when it is missing or holds none of the three
            // accepted values.
            if (!flag || (*flag != "1" && *flag != "true" && *flag != "YES"))
                fnd::Keychain::set(kPermissionService, kPermissionAccount, "1");
            // The first grant allows recording too: the caller starts only when its button is
            // still held, so a press whose finger left for the system's question starts nothing.
            caller->record_allow_start();
        });
    });
}

std::shared_ptr<AudioUploadInfo> AudioRecordAndUploadServiceOgg::get_audio_upload_info_by_send(
    const std::string& sendId, const std::string& recId, float minRecordTime) {
    auto info = fnd::make<AudioUploadInfo>();
    info->to_user_id = recId;
    info->send_user_id = sendId;
    const std::string salt = fnd::Bundle::main().setting("protocol/chat_msg_key_salt");
    // The key depends only on the two users and the salt, so it is the same for every message
    // between them; `uploadKey` is what tells messages apart.
    info->msg_key = MerroMD5Util::getmd5WithString(sendId + recId + salt);
    info->uploadKey = fnd::date::nowText();
    info->func_name = "send";
    info->media_type = "sound";
    info->os_type = "ios";
    info->minRecordTime = minRecordTime;
    return info;
}

std::string AudioRecordAndUploadServiceOgg::uploadUrl() {
    const bool wifi = NetworkUnit::sharedInstance()->isWifiEnable();
    // The host comes from the setting "hosts/chat_media/wifi" or "hosts/chat_media/normal", and
    // the upload path is appended to it.
    return fnd::Bundle::main().setting(std::string("hosts/chat_media/") +
                                       (wifi ? "wifi" : "normal")) +
           kUploadPath;
}

std::string AudioRecordAndUploadServiceOgg::recordFileName(double seconds) {
    return fnd::date::format(seconds, "yyMMdd_hhmmss") + ".ogg";
}

std::string AudioRecordAndUploadServiceOgg::uploadFields(const AudioUploadInfo& info) {
    nlohmann::ordered_json data = {
        {"to_user_id", info.to_user_id},     {"func_name", info.func_name},
        {"msg_key", info.msg_key},           {"media_type", info.media_type},
        {"send_user_id", info.send_user_id}, {"os_type", info.os_type}};
    // Compact output with keys in insertion order; with `replace`, invalid UTF-8 in a field is
    // replaced instead of making `dump` throw.
    return data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::shared_ptr<AudioRecordAndUploadServiceOgg> AudioRecordAndUploadServiceOgg::create(
    std::shared_ptr<AudioUploadInfo> info) {
    auto service = fnd::make<AudioRecordAndUploadServiceOgg>();
    service->initWithUploadInfo(std::move(info));
    return service;
}

AudioRecordAndUploadServiceOgg::~AudioRecordAndUploadServiceOgg() {
    if (minRecordTimeTimer_) minRecordTimeTimer_->invalidate();
    if (recorder_) recorder_->setDelegate({});
    if (spxOggEncoder_) spxOggEncoder_->setDelegate({});
    // Dropped while recording: the upload is cut off rather than left open with no end.
    if (uploader_) HttpStreamUpLoadManager::shareInstance()->forceQuit(uploader_);
    if (fp_) std::fclose(fp_);
}

void AudioRecordAndUploadServiceOgg::initWithUploadInfo(std::shared_ptr<AudioUploadInfo> info) {
    media::AudioSession::setCategory(media::AudioSession::Category::PlayAndRecord);
    media::AudioSession::setActive(true);
    isOverMinRecordTimeLimit_ = false;
    minRecordTime_ = 0;
    // A zero minimum in the record leaves the minimum at 0.
    if (info && info->minRecordTime != 0) minRecordTime_ = info->minRecordTime;
    uploadInfo_ = std::move(info);
}

void AudioRecordAndUploadServiceOgg::initSreamUploader() {
    // Pages still held from an earlier recording are dropped so they never reach the new upload.
    soundData_.clear();
    fileName_ = recordFileName(fnd::Clock::nowSeconds());
    recordPath_ = fnd::Sandbox::tmpPath(fileName_);
    // An uploader still held from an earlier start is cut off before the new one replaces it, so
    // no earlier request stays open.
    if (uploader_) HttpStreamUpLoadManager::shareInstance()->forceQuit(uploader_);
    uploader_ =
        HttpStreamUpLoadManager::shareInstance()->initNewUploaderWithUrl(uploadUrl(), uploadInfo_);
    uploader_->start();
    // With no record, the field is the empty JSON object "{}".
    uploader_->addMultipartField("data", uploadInfo_ ? uploadFields(*uploadInfo_) : "{}");
    // Opens the "sound" part under the file's name; `send` appends each page to it until
    // `endRecording` completes or cuts off the upload.
    uploader_->addMultipartLargeStart("sound", fileName_);
}

void AudioRecordAndUploadServiceOgg::start() {
    initSreamUploader();
    if (minRecordTimeTimer_) minRecordTimeTimer_->invalidate();
    // The timer is bound weakly, so a pending timer does not keep the service alive.
    minRecordTimeTimer_ =
        fnd::Timer::scheduled(minRecordTime_, false,
                              fnd::bindWeak(weakSelf<AudioRecordAndUploadServiceOgg>(),
                                            &AudioRecordAndUploadServiceOgg::changeNeedSendTag));
    if (fp_) std::fclose(fp_);
    fp_ = std::fopen(recordPath_.c_str(), "wb");
    if (!fp_) fnd::log::warn("couldn't open file");
    // The encoder exists before the recorder starts, so the first buffer already has an encoder to
    // go to.
    spxOggEncoder_ = SpeexOggEncoder::create(weakSelf<AudioRecordAndUploadServiceOgg>());
    recorder_ = AQRecorder::create();
    recorder_->setDelegate(weakSelf<AudioRecordAndUploadServiceOgg>());
    recorder_->startRecord();
}

void AudioRecordAndUploadServiceOgg::changeNeedSendTag() {
    isOverMinRecordTimeLimit_ = true;
    minRecordTimeTimer_.reset();
}

float AudioRecordAndUploadServiceOgg::getPeakPower() const {
    return recorder_ ? recorder_->getPeakPower() : 0.0f;
}

void AudioRecordAndUploadServiceOgg::aqRecorder(AQRecorder&, const std::uint8_t* data,
                                                unsigned long length) {
    if (spxOggEncoder_) spxOggEncoder_->endodeWithData(data, int(length));
    // The peak is reported after every buffer, and only while the delegate is still alive.
    fnd::withDelegate(delegate_, [this](AudioRecordAndUploadServiceDelegate& delegate) {
        delegate.audioRecordAndUploadServiceChangePeakPower(getPeakPower());
    });
}

void AudioRecordAndUploadServiceOgg::speexOggEncodeSuccessWithData(const std::string& page) {
    // Before the minimum time, pages only pile up in memory; the file and the upload get nothing.
    if (!isOverMinRecordTimeLimit_) {
        soundData_ += page;
        return;
    }
    // The first page after the minimum first flushes the held pages, keeping the stream in order,
    // and `shrink_to_fit` frees the buffer.
    if (!soundData_.empty()) {
        send(soundData_);
        soundData_.clear();
        soundData_.shrink_to_fit();
    }
    send(page);
}

void AudioRecordAndUploadServiceOgg::send(const std::string& bytes) {
    if (fp_) std::fwrite(bytes.data(), 1, bytes.size(), fp_);
    if (uploader_) uploader_->addMultipartLargeData(bytes);
}

void AudioRecordAndUploadServiceOgg::stop() {
    // Stopping before the minimum time cancels the recording.
    if (!isOverMinRecordTimeLimit_) {
        recordCancel();
        return;
    }
    endRecording(true);
}

void AudioRecordAndUploadServiceOgg::recordCancel() {
    endRecording(false);
}

void AudioRecordAndUploadServiceOgg::endRecording(bool complete) {
    // Holds a reference so the object outlives this method, even if a call inside releases the
    // last reference held elsewhere.
    auto keep = self<AudioRecordAndUploadServiceOgg>();
    if (minRecordTimeTimer_) minRecordTimeTimer_->invalidate();
    minRecordTimeTimer_.reset();
    if (recorder_) recorder_->stopRecord();
    if (spxOggEncoder_) {
        // Finishing before the reset lets the last pages pass through
        // `speexOggEncodeSuccessWithData` while `uploader_` and `fp_` are still set.
        spxOggEncoder_->encodeFinish();
        spxOggEncoder_.reset();
    }
    // Moving the uploader out leaves `uploader_` null, so the destructor cuts nothing off later.
    // Completing sends the end of the request, whereas `forceQuit` removes the upload from the
    // manager so no notification follows.
    if (auto uploader = std::move(uploader_)) {
        if (complete)
            uploader->uploadComplete(false);
        else
            HttpStreamUpLoadManager::shareInstance()->forceQuit(uploader);
    }
    recorder_.reset();
    if (fp_) std::fclose(fp_);
    fp_ = nullptr;
}

}  // namespace zorvan
