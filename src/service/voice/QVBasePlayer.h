#pragma once

#include <memory>
#include <string>

#include "fnd/object.h"

namespace ui {
class ImageView;
}

namespace zorvan {

class QVBasePlayer;

class QVPlayDelegate {
  public:
    virtual ~QVPlayDelegate() = default;
    // The player reached its end (on the main thread).
    virtual void PlayFinish(QVBasePlayer& player) { (void)player; }
};

// A player of one voice file: keeps the playing state, drives the bubble's play animation and
// reports the end of playback to its delegate. Subclasses supply start and stop. Main thread.
class QVBasePlayer : public fnd::Object {
  public:
    virtual void initWithAudioPath(const std::string& path);

    // Toggles: starts (with the view animating) or stops. Sets the session to playback.
    void play_withAnimation(const std::shared_ptr<ui::ImageView>& view);
    // The same toggle without a view and without touching the session's category.
    void playSound();
    // The end of playback: not playing, the animation stopped, the delegate told.
    void playingStop();

    virtual void start() = 0;
    virtual void stop() = 0;

    bool isPlaying() const { return isPlaying_; }
    void setIsPlaying(bool playing) { isPlaying_ = playing; }
    void setDelegate(std::weak_ptr<QVPlayDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::string& filePath() const { return filePath_; }

  protected:
    void startProximityMonitering();
    void stopProximityMonitering();

    std::string filePath_;
    bool isPlaying_ = false;
    std::weak_ptr<ui::ImageView> anView_;
    std::weak_ptr<QVPlayDelegate> delegate_;
};

}  // namespace zorvan
