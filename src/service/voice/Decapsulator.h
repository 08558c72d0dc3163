#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "fnd/object.h"

namespace fnd::dispatch {
class Queue;
}

namespace zorvan {

class RawAudioDataPlayer;

class DecapsulatingDelegate {
  public:
    virtual ~DecapsulatingDelegate() = default;
    // The end of playback, on the thread that found it (not the main thread).
    virtual void decapsulatingAndPlayingOver() = 0;
};

// Plays one voice file: reads its Ogg pages, decodes each Speex packet on a queue of its own
// and feeds the PCM to a RawAudioDataPlayer. The file is read and decoded while it plays, about
// a second ahead of the sound, never whole. Files come from peers and are not trusted: a file
// without a proper voice header decodes nothing, oversized packets are skipped, and however the
// decoding ends (done, stopped, broken) input is declared over so playback always ends.
class Decapsulator : public fnd::Object {
  public:
    static std::shared_ptr<Decapsulator> create(const std::string& path);
    ~Decapsulator() override;
    void initWithFileName(const std::string& path);

    // Called on the main thread.
    void play();
    void stopPlaying();

    void setDelegate(std::weak_ptr<DecapsulatingDelegate> delegate);
    std::shared_ptr<RawAudioDataPlayer> player() const { return player_; }
    // The queue the decoding runs on.
    const std::shared_ptr<fnd::dispatch::Queue>& operationQueue() const { return queue_; }

    // Decoded sound kept ahead of playback; more is decoded once less than half is left.
    static constexpr std::size_t kDecodeAheadBytes = 16000;

    // Seconds of sound in a voice file, counted from its pages' segment tables without
    // decoding: data packets × frame size / rate. 0 for data without a valid 8000 Hz,
    // 160-sample voice header.
    static float getSpxOggTimeWithData(const std::string& data);
    // The same for a file, read in pieces; 0 when it cannot be read.
    static float getSpxOggTimeWithFile(const std::string& path);
    // Decodes a voice file's data as playback does, handing each decoded frame's samples on;
    // `keepGoing` is asked before every piece and after every packet.
    static void decodeWithData(const std::string& data,
                               const std::function<void(const std::int16_t*, int)>& samples,
                               const std::function<bool()>& keepGoing);

  private:
    struct Decoding;
    // On the queue: opens the file anew, then decodes ahead.
    void startDecoding(const std::shared_ptr<RawAudioDataPlayer>& player);
    // On the queue: decodes until the player holds enough, or to the end.
    void decodeAhead(const std::shared_ptr<RawAudioDataPlayer>& player);
    void requestMoreSound();
    void playingingOver();

    std::string fileName_;
    std::atomic<bool> isPlaying_{false};
    std::shared_ptr<fnd::dispatch::Queue> queue_;
    std::shared_ptr<RawAudioDataPlayer> player_;
    // The open file and its decoder; touched on the queue only.
    std::unique_ptr<Decoding> decoding_;
    std::atomic<bool> refillQueued_{false};
    std::mutex delegateMutex_;
    std::weak_ptr<DecapsulatingDelegate> delegate_;
};

}  // namespace zorvan
