/*
 * Drives a recording into a CAF file in the sandbox's temporary folder and, on a serial queue,
 * feeds the growing file to LAME pass by pass until the recording has ended and the file is
 * drained. recordOrStop toggles between starting the recorder, which schedules thread_mp3, and
 * stopping it. thread_mp3 opens the files and the encoder, convertStep reschedules itself a second
 * later whenever too little data has arrived, and endConversion closes everything and posts
 * show_alter to the main thread. isRecordCompetele_ is the flag shared across threads that tells
 * the conversion no more bytes will come.
 */
#include "service/voice/pcmTOmp3.h"

#include <lame/lame.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fnd/clock.h"
#include "fnd/date.h"
#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/log.h"
#include "fnd/sandbox.h"
#include "media/audio_file_player.h"
#include "media/audio_file_recorder.h"
#include "media/audio_session.h"

namespace zorvan {

namespace {
// One pass reads at most this many stereo 16-bit frames of 4 bytes each, so 4096 bytes.
constexpr int kFramesPerPass = 1024;
// Bytes at the front of the CAF file that are skipped before PCM is read; the conversion waits
// until the file is at least this long.
constexpr long kCafHeaderBytes = 4096;
}  // namespace

struct pcmTOmp3::Conversion {
    std::string cafPath;
    std::FILE* pcm = nullptr;
    std::FILE* mp3 = nullptr;
    lame_t lame = nullptr;
    bool headerSkipped = false;
    int pass = 0;
    // Two shorts per frame for the interleaved left and right samples.
    std::vector<short> input = std::vector<short>(kFramesPerPass * 2);
    // LAME's worst-case output size for one buffer: 1.25 times the samples plus 7200 bytes, here
    // 1280 + 7200 = 8480.
    std::vector<unsigned char> output = std::vector<unsigned char>(kFramesPerPass * 5 / 4 + 7200);
};

pcmTOmp3::~pcmTOmp3() {
    if (avRecorder_) avRecorder_->stop();
}

void pcmTOmp3::recordOrStop() {
    // A second call stops: the recorder is released and the completion flag is raised, which lets
    // the running conversion drain the file and finish.
    if (isRecording_) {
        isRecording_ = false;
        if (auto d = delegate()) d->change_btn_state_recoder();
        fnd::log::debug("end record");
        if (avRecorder_) avRecorder_->stop();
        avRecorder_.reset();
        isRecordCompetele_ = true;
        return;
    }
    isRecording_ = true;
    decodeEnd_ = false;
    if (!media::AudioSession::setCategory(media::AudioSession::Category::PlayAndRecord) ||
        !media::AudioSession::setActive(true))
        fnd::log::warn("Failed to set audio session category: %@", "refused");
    media::AudioSession::overrideOutputToSpeaker(true);
    isRecordCompetele_ = false;
    cafPath_ = fnd::format("%@/%@.caf", fnd::Sandbox::tmp(),
                           fnd::date::format(fnd::Clock::nowSeconds(), "yyyy-MM-dd HH:mm:ss Z"));
    // The MP3 path is the CAF path with its last three characters, the extension, replaced by mp3.
    mp3path_ = cafPath_.substr(0, cafPath_.size() - 3) + "mp3";
    if (avRecorder_) avRecorder_->stop();
    std::string error;
    avRecorder_ = media::AudioFileRecorder::create(cafPath_, {11025.0, 2}, &error);
    // On either start failure the flag is put back so isRecording() reports no recording, and no
    // conversion is scheduled.
    if (!avRecorder_ || !avRecorder_->prepareToRecord()) {
        fnd::log::warn("%@", error.empty() ? "cannot prepare the recorder" : error);
        avRecorder_.reset();
        isRecording_ = false;
        return;
    }
    avRecorder_->setMeteringEnabled(true);
    if (!avRecorder_->record()) {
        fnd::log::warn("cannot record to %@", cafPath_);
        avRecorder_.reset();
        isRecording_ = false;
        return;
    }
    thread_mp3(cafPath_);
}

void pcmTOmp3::thread_mp3(const std::string& cafPath) {
    if (!queue_) queue_ = fnd::dispatch::serial("pcmTOmp3");
    auto c = std::make_shared<Conversion>();
    c->cafPath = cafPath;
    // The conversion starts a second after the recording.
    queue_->after(1.0, [self = self<pcmTOmp3>(), c] {
        c->pcm = std::fopen(c->cafPath.c_str(), "rb");
        std::string mp3 = c->cafPath.size() >= 3
                              ? c->cafPath.substr(0, c->cafPath.size() - 3) + "mp3"
                              : c->cafPath + ".mp3";
        c->mp3 = std::fopen(mp3.c_str(), "w+b");  // read back to write the tag
        c->lame = lame_init();
        if (c->lame) {
            lame_set_in_samplerate(c->lame, 11025);
            lame_set_brate(c->lame, 44100);
            lame_set_num_channels(c->lame, 2);
            lame_set_scale(c->lame, 1.0f);
            lame_set_VBR(c->lame, vbr_default);
        }
        // A failed open still goes through endConversion, so the main thread is told the
        // conversion ended.
        if (!c->pcm || !c->mp3 || !c->lame || lame_init_params(c->lame) < 0) {
            fnd::log::warn("cannot convert %@ to MP3", c->cafPath);
            self->endConversion(c);
            return;
        }
        self->convertStep(c);
    });
}

void pcmTOmp3::convertStep(const std::shared_ptr<Conversion>& c) {
    // Retries the whole step a second later; the Conversion keeps its file position and encoder
    // between tries.
    auto again = [this, c] {
        queue_->after(1.0, [self = self<pcmTOmp3>(), c] { self->convertStep(c); });
    };
    if (!c->headerSkipped) {
        std::fseek(c->pcm, 0, SEEK_END);
        if (std::ftell(c->pcm) < kCafHeaderBytes) {
            // A recording that ended before its header was written will not grow any more.
            if (isRecordCompetele_) return endConversion(c);
            return again();
        }
        std::fseek(c->pcm, kCafHeaderBytes, SEEK_SET);
        c->headerSkipped = true;
    }
    for (;;) {
        // Taken before the read: if the recording had already ended, a short read that follows
        // really is the end of the data.
        bool complete = isRecordCompetele_;
        long begin = std::ftell(c->pcm);
        std::size_t read = std::fread(c->input.data(), 4, kFramesPerPass, c->pcm);
        // The level is reported on every other pass, from the mean absolute sample value.
        if (c->pass++ % 2 == 0 && read > 0) {
            long sum = 0;
            for (std::size_t i = 0; i < read; ++i)
                sum += std::labs(c->input[i]);
            if (auto d = delegate()) d->show_sound_db_with_power(int(sum / long(read)));
        }
        int written = 0;
        // A short read while recording goes on rewinds to where the pass began, so a frame written
        // only in part is read again whole next time.
        if (read < std::size_t(kFramesPerPass) && !complete) {
            std::clearerr(c->pcm);
            std::fseek(c->pcm, begin, SEEK_SET);
            return again();
        }
        // Once the recording is over, a last short read is encoded normally and the following
        // empty read flushes the encoder and ends the loop.
        if (read == 0 && complete) {
            written = lame_encode_flush(c->lame, c->output.data(), int(c->output.size()));
        } else {
            written = lame_encode_buffer_interleaved(c->lame, c->input.data(), int(read),
                                                     c->output.data(), int(c->output.size()));
        }
        if (written > 0) {
            std::fwrite(c->output.data(), 1, std::size_t(written), c->mp3);
            bigCount_ += written;
        }
        if (read == 0 && complete) break;
    }
    endConversion(c);
}

void pcmTOmp3::endConversion(const std::shared_ptr<Conversion>& c) {
    if (c->lame) {
        // The tag at the front tells readers the encoder's delay and padding, so the MP3
        // measures as long as the recording.
        if (c->mp3) lame_mp3_tags_fid(c->lame, c->mp3);
        lame_close(c->lame);
    }
    if (c->pcm) std::fclose(c->pcm);
    if (c->mp3) std::fclose(c->mp3);
    c->lame = nullptr;
    c->pcm = c->mp3 = nullptr;
    // Handed over without waiting: a main thread that is itself waiting would never run it.
    fnd::dispatch::async_main([self = self<pcmTOmp3>()] { self->show_alter(); });
}

void pcmTOmp3::show_alter() {
    // Runs on the main thread: raises both end flags, releases the recorder and tells the delegate
    // the button is back to stopped.
    decodeEnd_ = true;
    isRecordCompetele_ = true;
    if (avRecorder_) avRecorder_->stop();
    avRecorder_.reset();
    isRecording_ = false;
    if (auto d = delegate()) d->change_btn_state_stop();
}

void pcmTOmp3::palyMp3(const std::string& path) {
    if (avPlayer_) avPlayer_->stop();
    std::string error;
    // The whole file is read into memory and handed to the player; a missing file becomes empty
    // data.
    avPlayer_ = media::AudioFilePlayer::fromData(fnd::file::read(path).value_or(""), &error);
    if (!avPlayer_) {
        fnd::log::warn("%@", error);
        return;
    }
    media::AudioSession::setCategory(media::AudioSession::Category::PlayAndRecord);
    avPlayer_->setVolume(1.0f);
    avPlayer_->play();
}

}  // namespace zorvan
