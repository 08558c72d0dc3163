#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "service/voice/VoicePageWalker.h"

namespace zorvan {

class SpeexCodec;

// Decodes a voice file frame by frame, pulling its bytes in pieces as the frames are asked
// for, so playback holds only what it has not played yet. The decoder starts anew at every
// page, as the files were always played.
class VoiceDecoder {
  public:
    explicit VoiceDecoder(VoicePageWalker::Source source);
    ~VoiceDecoder();

    // Decodes the next frame into `pcm` (room for one frame) and returns its samples; 0 at the
    // end of the file, after an error, or when `keepGoing` says no before the next piece.
    int nextFrame(std::int16_t* pcm, const std::function<bool()>& keepGoing);

  private:
    VoicePageWalker walker_;
    std::shared_ptr<SpeexCodec> codec_;
    long codecPage_ = -1;
};

}  // namespace zorvan
