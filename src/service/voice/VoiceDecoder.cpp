/*
 * Pulls packets from the page walker and decodes each one with a codec tied to the page the packet
 * came from.
 */
#include "service/voice/VoiceDecoder.h"

#include "service/voice/SpeexCodec.h"

namespace zorvan {

VoiceDecoder::VoiceDecoder(VoicePageWalker::Source source) : walker_(std::move(source)) {}

VoiceDecoder::~VoiceDecoder() = default;

int VoiceDecoder::nextFrame(std::int16_t* pcm, const std::function<bool()>& keepGoing) {
    ogg_packet packet;
    long page = 0;
    while (walker_.nextPacket(packet, page, keepGoing)) {
        // A new page replaces the codec. The quality passed to open only reaches the encoder, so
        // decoding ignores it.
        if (page != codecPage_) {
            codec_ = fnd::make<SpeexCodec>();
            codec_->open(4);
            codecPage_ = page;
        }
        int count = codec_->decode(packet.packet, int(packet.bytes), pcm);
        if (count > 0) return count;
    }
    return 0;
}

}  // namespace zorvan
