#pragma once

#include <cstdint>
#include <memory>

#include "fnd/object.h"
#include "media/audio_format.h"

namespace media {
class AudioOutputQueue;
}

namespace zorvan {

class AQPlayer;

class AQPlayerDelegate {
  public:
    virtual ~AQPlayerDelegate() = default;
    // Fills `pcm` (zeroed, room for `maxFrames` frames of 160 samples) and sets `readFrames`.
    virtual void aqPlayer(AQPlayer& player, std::int16_t* pcm, int maxFrames, int* readFrames) = 0;
    virtual void aqPlayerStart() {}
    virtual void aqPlayerStop() {}
};

// Plays decoded voice frames through three half-second output buffers, asking its delegate for
// frames each time a buffer comes back, on the run loop that created it. Stops (after the
// queued buffers) when the delegate has no frame left.
class AQPlayer : public fnd::Object {
  public:
    static constexpr const char* kStartedNotification = "kOutputAudioQueueStarted";
    static constexpr const char* kStoppedNotification = "kOutputAudioQueueStopped";

    static std::shared_ptr<AQPlayer> create();
    ~AQPlayer() override;
    void init();

    // Sets the format and the queue up from an 80-byte voice header. A header whose frame
    // size is not 160 or whose rate is out of range is refused (false), since it would give
    // a division by zero or frames that overflow the buffers.
    bool setupFormatWithSpeexHeader(const std::uint8_t* header);
    bool startPlay();
    bool stopPlay();

    bool isPlaying() const { return isPlaying_; }
    void setDelegate(std::weak_ptr<AQPlayerDelegate> delegate) { delegate_ = std::move(delegate); }
    // Frames each buffer asks for (25 for 8000 Hz).
    static int framesPerBuffer();

  private:
    // The queue hands back a buffer it has played: it is filled again.
    void bufferPlayed(media::AudioOutputQueue& queue, int buffer);
    void runningChanged(bool running);
    // Returns whether the buffer was enqueued.
    bool fillBuffer(int buffer);
    void playerStart();
    void playerStop();

    media::AudioFormat dataFormat_;
    std::shared_ptr<media::AudioOutputQueue> queue_;
    int buffers_[3] = {-1, -1, -1};
    bool isPlaying_ = false;
    std::weak_ptr<AQPlayerDelegate> delegate_;
};

}  // namespace zorvan
