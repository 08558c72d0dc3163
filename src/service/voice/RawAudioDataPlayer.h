#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fnd/object.h"

namespace fnd::dispatch {
class Queue;
}
namespace media {
class AudioOutputQueue;
}

namespace zorvan {

// Plays voice PCM that arrives in pieces through four 1000-byte buffers, and posts
// "playingOver" (with itself as the object) once everything received has been played after
// input was declared over. A stopped player enqueues and posts nothing more. Pieces may arrive
// on any thread; the output queue calls back on the player's own serial queue. Played bytes
// are let go, so the player holds only what waits to be played; when that falls under a low
// water mark it asks its source for more.
class RawAudioDataPlayer : public fnd::Object {
  public:
    static constexpr const char* kPlayingOverNotification = "playingOver";
    static constexpr int kBufferCount = 4;
    static constexpr int kBufferBytes = 2000;
    static constexpr int kPlayBytes = 1000;

    RawAudioDataPlayer();
    ~RawAudioDataPlayer() override;

    void startPlay();
    void stopPlay();
    void inputNewDataFromBuffer(const std::uint8_t* data, int length);
    void setIsDataInputOver(bool over);
    bool isDataInputOver() const;
    // `more` is called (on the output queue's thread) whenever a buffer is handed out and
    // fewer than `bytes` wait to be played, until input is over. Set before startPlay.
    void setLowWater(std::size_t bytes, std::function<void()> more);
    // Received bytes not yet handed to the output queue.
    std::size_t unplayedBytes() const;

    // Every PCM byte received so far, in order, once no buffer is on its way to the speaker:
    // what the output queue played, then what waits.
    std::string receivedPcm() const;

  private:
    void initAudio();
    void prepare();
    void readPCMAndPlay(int buffer);
    void putEmptyBufferLocked(int buffer);
    void removeEmptyBufferLocked(int buffer);
    // Ends the playback once: stops the queue and posts the notification.
    void finish();

    std::shared_ptr<fnd::dispatch::Queue> audioThread_;
    std::shared_ptr<media::AudioOutputQueue> audioQueue_;
    int buffers_[kBufferCount] = {-1, -1, -1, -1};
    mutable std::mutex synlock_;
    // Received bytes from the first not yet handed out, with some already handed out before it.
    std::string pcmData_;
    std::size_t readedBytes_ = 0;
    std::size_t lowWater_ = 0;
    std::function<void()> more_;
    std::vector<int> emptyBuffers_;
    bool dataInputOver_ = false;
    bool ended_ = false;
    std::atomic<bool> isOver_{false};
};

}  // namespace zorvan
