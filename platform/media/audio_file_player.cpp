/*
 * Plays MP3 data silently: libmpg123 decodes the bytes only to learn the rate, channels and
 * length, and a main run loop timer then stands in for playback. fromData builds a player from
 * decodeMp3's facts and registers a weak pointer in a list that the interruption calls walk. play
 * schedules reachEnd for when the remaining sound would end, and pause folds the elapsed time into
 * playedBefore_. reachEnd rewinds and then fires either the decode-error or the finish callback.
 */
#include "media/audio_file_player.h"

#include <mpg123.h>

#include <algorithm>
#include <vector>

#include "fnd/clock.h"
#include "fnd/file.h"
#include "fnd/object.h"
#include "fnd/run_loop.h"

namespace media {

namespace {

// What decoding found: anyFrame once samples arrived with a known format, brokenTail when decoding
// stopped with an error after such samples.
struct Mp3Facts {
    bool anyFrame = false;
    bool brokenTail = false;
    long rate = 0;
    int channels = 0;
    std::uint64_t samples = 0;  // per channel
};

// Decodes the whole stream to count its samples.
Mp3Facts decodeMp3(const std::string& bytes) {
    Mp3Facts facts;
    int err = MPG123_OK;
    mpg123_handle* h = mpg123_new(nullptr, &err);
    if (!h) return facts;
    // MPG123_QUIET keeps the library from printing its own messages.
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Feed mode with the whole buffer given at once, so MPG123_NEED_MORE means the input is used
    // up.
    if (mpg123_open_feed(h) == MPG123_OK &&
        mpg123_feed(h, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) ==
            MPG123_OK) {
        std::vector<unsigned char> out(32768);
        for (;;) {
            size_t done = 0;
            int r = mpg123_read(h, out.data(), out.size(), &done);
            // A format change delivers no samples; the rate and channel count are stored and
            // reading goes on.
            if (r == MPG123_NEW_FORMAT) {
                int encoding = 0;
                mpg123_getformat(h, &facts.rate, &facts.channels, &encoding);
                continue;
            }
            if (done > 0 && facts.channels > 0) {
                facts.anyFrame = true;
                // Takes 2 bytes per sample: 32768 bytes of stereo output count as 8192 samples per
                // channel.
                facts.samples += done / (2 * facts.channels);
            }
            if (r == MPG123_OK) continue;
            // NEED_MORE and DONE end normally. Any other code marks a broken tail only if good
            // samples came first, so data with no frame stays a plain failure.
            if (r != MPG123_NEED_MORE && r != MPG123_DONE) facts.brokenTail = facts.anyFrame;
            break;
        }
    }
    mpg123_delete(h);
    return facts;
}

std::mutex livesMutex;
std::vector<std::weak_ptr<AudioFilePlayer>>& lives() {
    static std::vector<std::weak_ptr<AudioFilePlayer>> players;
    return players;
}

// Prunes dead entries under the lock and returns strong references, which keeps each player alive
// while the interruption calls run its callbacks.
std::vector<std::shared_ptr<AudioFilePlayer>> livePlayers() {
    std::lock_guard lock(livesMutex);
    std::vector<std::shared_ptr<AudioFilePlayer>> out;
    auto& all = lives();
    all.erase(std::remove_if(all.begin(), all.end(), [](auto& w) { return w.expired(); }),
              all.end());
    for (auto& w : all)
        if (auto p = w.lock()) out.push_back(p);
    return out;
}

}  // namespace

std::shared_ptr<AudioFilePlayer> AudioFilePlayer::fromData(const std::string& bytes,
                                                           std::string* error) {
    Mp3Facts facts = decodeMp3(bytes);
    // Rejects data with no decodable frame or no known rate.
    if (!facts.anyFrame || facts.rate <= 0) {
        if (error) *error = "no MP3 frame in the data";
        return nullptr;
    }
    // Plain new because the constructor is private.
    std::shared_ptr<AudioFilePlayer> player(new AudioFilePlayer());
    // For example 441000 samples at 44100 Hz give 10 seconds.
    player->duration_ = double(facts.samples) / double(facts.rate);
    player->rate_ = int(facts.rate);
    player->channels_ = facts.channels;
    player->brokenTail_ = facts.brokenTail;
    std::lock_guard lock(livesMutex);
    lives().push_back(player);
    return player;
}

double AudioFilePlayer::fileDuration(const std::string& path) {
    auto bytes = fnd::file::read(path);
    if (!bytes) return 0;
    Mp3Facts facts = decodeMp3(*bytes);
    return facts.anyFrame && facts.rate > 0 ? double(facts.samples) / double(facts.rate) : 0;
}

AudioFilePlayer::~AudioFilePlayer() {
    cancelTimer();
}

void AudioFilePlayer::cancelTimer() {
    if (timer_) fnd::RunLoop::main().cancel(timer_);
    timer_ = 0;
}

double AudioFilePlayer::currentTime() const {
    // Paused or stopped, time stands still; while playing it is capped at the duration.
    if (!playing_) return playedBefore_;
    return std::min(duration_, playedBefore_ + fnd::Clock::nowSeconds() - startedAt_);
}

void AudioFilePlayer::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

bool AudioFilePlayer::play() {
    if (playing_) return true;
    playing_ = true;
    startedAt_ = fnd::Clock::nowSeconds();
    // Absolute deadline: with a 10 s sound, 4 s played before and a start at T, reachEnd is due at
    // T + 6. The callback is bound through weak_from_this, so the timer does not keep the player.
    timer_ =
        fnd::RunLoop::main().schedule(startedAt_ + duration_ - playedBefore_,
                                      fnd::bindWeak(weak_from_this(), &AudioFilePlayer::reachEnd));
    return true;
}

void AudioFilePlayer::pause() {
    if (!playing_) return;
    playedBefore_ = currentTime();
    playing_ = false;
    cancelTimer();
}

void AudioFilePlayer::stop() {
    // Rewinds even when already paused.
    pause();
    playedBefore_ = 0;
}

void AudioFilePlayer::reachEnd() {
    auto keep = shared_from_this();  // the callbacks may release the player's owner
    // The timer has fired, so it is only forgotten, not cancelled.
    timer_ = 0;
    playing_ = false;
    playedBefore_ = 0;
    // A broken tail reports only the decode error and never the finish.
    if (brokenTail_) {
        if (auto callback = decodeError_) callback();
    } else if (auto callback = finish_) {
        callback(true);
    }
}

void AudioFilePlayer::beginInterruption() {
    for (auto& player : livePlayers()) {
        // Only players that are playing get paused and marked, so paused ones receive no begin or
        // end callback.
        if (!player->playing_) continue;
        player->pause();
        player->interrupted_ = true;
        if (auto callback = player->begin_) callback();
    }
}

void AudioFilePlayer::endInterruption(int options) {
    for (auto& player : livePlayers()) {
        if (!player->interrupted_) continue;
        // The end does not resume the player itself; the callback decides from the options, such
        // as kInterruptionShouldResume.
        player->interrupted_ = false;
        if (auto callback = player->end_) callback(options);
    }
}

}  // namespace media
