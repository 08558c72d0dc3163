/*
 * Plays a voice file by decoding it in slices on a serial queue. `play` makes the player once,
 * observes its own end and sets a low-water callback, then queues `startDecoding`, which reopens
 * the file and calls `decodeAhead`. `decodeAhead` decodes until `kDecodeAheadBytes` are unplayed,
 * and the low-water callback queues one refill at a time. `stopPlaying` clears the flag that every
 * decoding loop checks. The static helpers count a file's seconds, or decode data in memory,
 * without a player.
 */
#include "service/voice/Decapsulator.h"

#include <cstdio>

#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/log.h"
#include "fnd/notification_center.h"
#include "service/voice/RawAudioDataPlayer.h"
#include "service/voice/VoiceDecoder.h"
#include "service/voice/voice_format.h"

namespace zorvan {

namespace {

float secondsOf(VoicePageWalker& walker) {
    long count = 0;
    if (!walker.countPackets(count)) return 0;
    // With 160-sample frames, 50 packets give 50 × 160 / 8000 = 1.0 second.
    return float(count) * float(kVoiceFrameSamples) / 8000.0f;
}

}  // namespace

// The open file (none when it could not be opened: nothing decodes) and its decoder.
struct Decapsulator::Decoding {
    explicit Decoding(const std::string& path)
        : file(std::fopen(path.c_str(), "rb")), decoder(VoicePageWalker::fileSource(file)) {}
    ~Decoding() {
        if (file) std::fclose(file);
    }
    Decoding(const Decoding&) = delete;
    Decoding& operator=(const Decoding&) = delete;
    std::FILE* file;
    VoiceDecoder decoder;
};

std::shared_ptr<Decapsulator> Decapsulator::create(const std::string& path) {
    auto d = fnd::make<Decapsulator>();
    d->initWithFileName(path);
    return d;
}

void Decapsulator::initWithFileName(const std::string& path) {
    fileName_ = path;
    // A missing file is only logged; playback still goes ahead and decodes nothing.
    if (!fnd::file::exists(path)) fnd::log::info("要播放的文件不存在:%@", path);
    queue_ = fnd::dispatch::serial("Decapsulator");
}

Decapsulator::~Decapsulator() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    // The decoding task holds this object, so none is running now; stop what still plays.
    if (player_) player_->stopPlay();
}

void Decapsulator::setDelegate(std::weak_ptr<DecapsulatingDelegate> delegate) {
    std::lock_guard lock(delegateMutex_);
    delegate_ = std::move(delegate);
}

void Decapsulator::play() {
    isPlaying_ = true;
    if (!player_) {
        player_ = fnd::make<RawAudioDataPlayer>();
        // Only this playback's own end: an older player finishing late must not end this one.
        fnd::NotificationCenter::defaultCenter().observe(
            self<Decapsulator>(), RawAudioDataPlayer::kPlayingOverNotification,
            &Decapsulator::playingingOver, player_.get());
        // The callback fires once the unplayed sound falls below half the decode-ahead amount
        // (8000 of 16000 bytes).
        player_->setLowWater(kDecodeAheadBytes / 2, fnd::bindWeak(weakSelf<Decapsulator>(),
                                                                  &Decapsulator::requestMoreSound));
    }
    player_->startPlay();
    // The task holds this object and the player for as long as it is queued.
    queue_->async([self = self<Decapsulator>(), player = player_] { self->startDecoding(player); });
}

void Decapsulator::stopPlaying() {
    isPlaying_ = false;
    if (player_) player_->stopPlay();
}

void Decapsulator::startDecoding(const std::shared_ptr<RawAudioDataPlayer>& player) {
    // Any earlier decoding is dropped, so every play starts again at the beginning of the file.
    decoding_.reset();
    // When stopped between `play` and this task, the player is told at once that no input comes,
    // so its playback can end.
    if (!isPlaying_) {
        player->setIsDataInputOver(true);
        return;
    }
    decoding_ = std::make_unique<Decoding>(fileName_);
    decodeAhead(player);
}

void Decapsulator::requestMoreSound() {
    // `exchange` lets only one refill wait on the queue; the flag is cleared as the task begins,
    // so a low-water call during decoding queues another.
    if (refillQueued_.exchange(true)) return;
    queue_->async([self = self<Decapsulator>(), player = player_] {
        self->refillQueued_ = false;
        self->decodeAhead(player);
    });
}

void Decapsulator::decodeAhead(const std::shared_ptr<RawAudioDataPlayer>& player) {
    if (!decoding_) return;
    // Checked between frames and passed into the decoder, so `stopPlaying` ends a decode within
    // one packet or piece.
    auto keepGoing = [this] { return isPlaying_.load(); };
    std::int16_t pcm[kVoiceFrameSamples];
    while (keepGoing() && player->unplayedBytes() < kDecodeAheadBytes) {
        int count = decoding_->decoder.nextFrame(pcm, keepGoing);
        if (count <= 0) break;
        // Each sample is an `int16_t`, so `count` samples are `count * 2` bytes.
        player->inputNewDataFromBuffer(reinterpret_cast<const std::uint8_t*>(pcm), count * 2);
    }
    // Returns only when still playing with the buffer full. Reaching the end, a decoder failure or
    // a stop all fall through.
    if (keepGoing() && player->unplayedBytes() >= kDecodeAheadBytes) return;
    // Whatever ended the decoding, the player learns that nothing more comes.
    decoding_.reset();
    player->setIsDataInputOver(true);
}

void Decapsulator::decodeWithData(const std::string& data,
                                  const std::function<void(const std::int16_t*, int)>& samples,
                                  const std::function<bool()>& keepGoing) {
    VoiceDecoder decoder(VoicePageWalker::bytesSource(data));
    std::int16_t pcm[kVoiceFrameSamples];
    while (keepGoing()) {
        int count = decoder.nextFrame(pcm, keepGoing);
        if (count <= 0) break;
        samples(pcm, count);
    }
}

float Decapsulator::getSpxOggTimeWithData(const std::string& data) {
    VoicePageWalker walker(VoicePageWalker::bytesSource(data));
    return secondsOf(walker);
}

float Decapsulator::getSpxOggTimeWithFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return 0;
    VoicePageWalker walker(VoicePageWalker::fileSource(file));
    float seconds = secondsOf(walker);
    std::fclose(file);
    return seconds;
}

void Decapsulator::playingingOver() {
    // The delegate is copied under the lock and called outside it, so the delegate may call
    // `setDelegate` without deadlocking.
    std::shared_ptr<DecapsulatingDelegate> delegate;
    {
        std::lock_guard lock(delegateMutex_);
        delegate = delegate_.lock();
    }
    if (delegate) delegate->decapsulatingAndPlayingOver();
}

}  // namespace zorvan
