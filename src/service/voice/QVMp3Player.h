#pragma once

#include <memory>

#include "service/voice/QVBasePlayer.h"

namespace media {
class AudioFilePlayer;
}

namespace zorvan {

// Plays an MP3 voice file whole. A file that cannot be decoded ends the playback as a decode
// error does, so the bubble never stays playing.
class QVMp3Player : public QVBasePlayer {
  public:
    ~QVMp3Player() override;
    void start() override;
    void stop() override;

    void audioPlayerDidFinishPlaying(bool successfully);
    void audioPlayerDecodeErrorDidOccur();
    void audioPlayerBeginInterruption() {}
    void audioPlayerEndInterruption(int options);

  private:
    void releasePlayer();

    std::shared_ptr<media::AudioFilePlayer> avAudioPlayer_;
};

}  // namespace zorvan
