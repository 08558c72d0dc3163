#pragma once

#include <memory>
#include <string>

#include "fnd/object.h"
#include "service/voice/AQPlayer.h"

namespace zorvan {

// Plays the raw voice file "record" of the temporary folder through an AQPlayer, decoding its
// frame records half a second at a time. Downloads nothing.
class AudioDownLoadAndPlayService : public fnd::Object, public AQPlayerDelegate {
  public:
    AudioDownLoadAndPlayService();
    ~AudioDownLoadAndPlayService() override;

    // False when the file is missing, too short or its header is refused.
    bool start();
    void stop();

    void aqPlayer(AQPlayer& player, std::int16_t* pcm, int maxFrames, int* readFrames) override;
    void aqPlayerStart() override;
    void aqPlayerStop() override;

    const std::shared_ptr<AQPlayer>& player() const { return player_; }

  private:
    std::string audioBuf_;
    std::size_t audioBufReadCur_ = 0;
    std::shared_ptr<AQPlayer> player_;
    bool ownsDecoder_ = false;
};

}  // namespace zorvan
