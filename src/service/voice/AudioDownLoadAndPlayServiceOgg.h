/*
 * Declares an Ogg voice playback service and the delegate it tells when playing ends.
 */
#pragma once

#include <memory>
#include <string>

#include "fnd/object.h"
#include "service/voice/PlayerManager.h"

namespace zorvan {

class AudioDownLoadAndPlayServiceDelegate {
  public:
    virtual ~AudioDownLoadAndPlayServiceDelegate() = default;
    // Does nothing unless overridden.
    virtual void audioDownLoadAndPlayServiceFinish() {}
};

// Plays one Ogg voice file through the PlayerManager and reports its end.
class AudioDownLoadAndPlayServiceOgg : public fnd::Object, public PlayingDelegate {
  public:
    // Only stores the path and clears the playing flag; start plays it.
    void initWithAudioPath(const std::string& path);
    void start();
    void stop();
    // Called by the PlayerManager when playing ends; clears the flag before telling the delegate.
    void playingStoped() override;

    bool isPlaying() const { return isPlaying_; }
    void setDelegate(std::weak_ptr<AudioDownLoadAndPlayServiceDelegate> d) {
        delegate_ = std::move(d);
    }
    const std::string& audioPath() const { return audioPath_; }

  private:
    bool isPlaying_ = false;
    std::string audioPath_;
    std::weak_ptr<AudioDownLoadAndPlayServiceDelegate> delegate_;
};

}  // namespace zorvan
