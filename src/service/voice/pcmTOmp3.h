#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "fnd/object.h"

namespace fnd::dispatch {
class Queue;
}
namespace media {
class AudioFileRecorder;
class AudioFilePlayer;
}  // namespace media

namespace zorvan {

class pcmTomp3Delegate {
  public:
    virtual ~pcmTomp3Delegate() = default;
    virtual void change_btn_state_stop() = 0;
    virtual void change_btn_state_recoder() = 0;
    virtual void show_sound_db_with_power(int level) = 0;
};

// Records 16-bit stereo 11025 Hz sound into a CAF file and converts it to MP3 with LAME while
// the file grows. The conversion runs on a queue of its own and waits on the clock (a second
// at a time) for the recording to grow; it ends when the recording has ended and everything
// has been read, also when the file never grew, and hands its end to the main thread.
class pcmTOmp3 : public fnd::Object {
  public:
    ~pcmTOmp3() override;

    void recordOrStop();
    // The conversion of the CAF file at the path (started by recordOrStop).
    void thread_mp3(const std::string& cafPath);
    void palyMp3(const std::string& path);

    // Whether a recording runs (a start the recorder refused leaves none). Main thread.
    bool isRecording() const { return isRecording_; }
    bool isRecordCompetele() const { return isRecordCompetele_; }
    void set_isRecordCompetele(bool v) { isRecordCompetele_ = v; }
    bool decode_end() const { return decodeEnd_; }
    void set_decode_end(bool v) { decodeEnd_ = v; }
    const std::string& mp3path() const { return mp3path_; }
    // An owner drops a recording by clearing its path (the end then hands nothing on).
    void set_mp3path(std::string path) { mp3path_ = std::move(path); }
    const std::string& cafPath() const { return cafPath_; }
    int big_count() const { return bigCount_; }
    void setDelegate(std::weak_ptr<pcmTomp3Delegate> delegate) { delegate_ = std::move(delegate); }

  private:
    struct Conversion;
    void convertStep(const std::shared_ptr<Conversion>& c);
    void endConversion(const std::shared_ptr<Conversion>& c);
    void show_alter();
    std::shared_ptr<pcmTomp3Delegate> delegate() const { return delegate_.lock(); }

    std::atomic<bool> isRecordCompetele_{false};
    std::atomic<bool> decodeEnd_{false};
    std::atomic<int> bigCount_{0};
    bool isRecording_ = false;
    std::shared_ptr<media::AudioFileRecorder> avRecorder_;
    std::shared_ptr<media::AudioFilePlayer> avPlayer_;
    std::shared_ptr<fnd::dispatch::Queue> queue_;
    std::string cafPath_;
    std::string mp3path_;
    std::weak_ptr<pcmTomp3Delegate> delegate_;
};

}  // namespace zorvan
