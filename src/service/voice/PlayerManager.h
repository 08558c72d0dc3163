#pragma once

#include <memory>
#include <optional>
#include <string>

#include "fnd/object.h"
#include "service/voice/QVBasePlayer.h"

namespace ui {
class ImageView;
}

namespace zorvan {

class PlayingDelegate {
  public:
    virtual ~PlayingDelegate() = default;
    virtual void playingStoped() = 0;
};

// The one voice player of the process: picks a player by the file's name (Ogg/Speex or MP3),
// holds at most one at a time and tells its delegate when playback has stopped. Main thread.
class PlayerManager : public fnd::Object, public QVPlayDelegate {
  public:
    static std::shared_ptr<PlayerManager> sharedManager();
    // Drops the manager (tests).
    static void releaseSharedManager();
    ~PlayerManager() override;

    // A nil path does nothing. While a player exists the request stops it and plays nothing.
    void playAudioWithFileName(const std::optional<std::string>& path,
                               std::weak_ptr<PlayingDelegate> delegate,
                               const std::shared_ptr<ui::ImageView>& view);
    // Stops and drops the player; the delegate hears playingStoped in every case.
    void stopPlaying();
    void PlayFinish(QVBasePlayer& player) override;
    void sensorStateChange();

    const std::shared_ptr<QVBasePlayer>& audioPlayer() const { return audioPlayer_; }
    void setDelegate(std::weak_ptr<PlayingDelegate> delegate) { delegate_ = std::move(delegate); }

    // Whether the path is taken as MP3: it contains ".mp3", or is nil.
    static bool isMp3(const std::optional<std::string>& path);
    // Seconds of the voice file at the path (0 when it cannot be read).
    static float getTimeFromFilePath(const std::optional<std::string>& path);

  private:
    void init();
    void tellStopped();

    std::shared_ptr<QVBasePlayer> audioPlayer_;
    std::weak_ptr<PlayingDelegate> delegate_;
};

}  // namespace zorvan
