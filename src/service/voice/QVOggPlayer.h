#pragma once

#include <memory>

#include "service/voice/Decapsulator.h"
#include "service/voice/QVBasePlayer.h"

namespace zorvan {

// Plays an Ogg/Speex voice file through a Decapsulator. The end of playback, found on a
// background thread, is handed to the main thread before anything reaches the views.
class QVOggPlayer : public QVBasePlayer, public DecapsulatingDelegate {
  public:
    ~QVOggPlayer() override;
    void initWithAudioPath(const std::string& path) override;
    void start() override;
    // Stops the decapsulator and lets it go one clock second later.
    void stop() override;
    void decapsulatingAndPlayingOver() override;

    const std::shared_ptr<Decapsulator>& decapsulator() const { return decapsulator_; }

  private:
    void release_des();

    std::shared_ptr<Decapsulator> decapsulator_;
    bool stopped_ = false;
};

}  // namespace zorvan
