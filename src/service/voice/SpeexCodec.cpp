/*
 * Wraps one narrowband Speex encoder and decoder, with their bit buffers, behind an open count.
 * The first open creates the states and the last close frees them. While the count is zero, decode
 * and encode return at once. The bit buffers are stored as void pointers and cast back to
 * SpeexBits at each use.
 */
#include "service/voice/SpeexCodec.h"

#include <speex/speex.h>

#include <algorithm>
#include <vector>

#include "service/voice/voice_format.h"

namespace zorvan {

SpeexCodec::~SpeexCodec() {
    // Whatever the open count, the states go with the codec.
    if (openedTimes_ > 0) {
        openedTimes_ = 1;
        close();
    }
}

void SpeexCodec::open(int quality) {
    // A refused quality returns before the count rises, so it needs no matching close.
    if (quality < 1 || quality > 10) return;
    // Later opens only raise the count; their quality is never applied.
    if (openedTimes_++ > 0) return;
    encodeBits_ = new SpeexBits;
    decodeBits_ = new SpeexBits;
    speex_bits_init(static_cast<SpeexBits*>(encodeBits_));
    speex_bits_init(static_cast<SpeexBits*>(decodeBits_));
    encodeState_ = speex_encoder_init(&speex_nb_mode);
    decodeState_ = speex_decoder_init(&speex_nb_mode);
    speex_encoder_ctl(encodeState_, SPEEX_SET_QUALITY, &quality);
    speex_encoder_ctl(encodeState_, SPEEX_GET_FRAME_SIZE, &encodeFrameSize_);
    speex_decoder_ctl(decodeState_, SPEEX_GET_FRAME_SIZE, &decodeFrameSize_);
}

int SpeexCodec::decode(const std::uint8_t* packet, int length, std::int16_t* output) {
    if (openedTimes_ <= 0 || length < 1 || length > kVoiceMaxPacketBytes) return 0;
    auto* bits = static_cast<SpeexBits*>(decodeBits_);
    // Reading a packet replaces whatever the decode bits held, so packets decode one at a time.
    speex_bits_read_from(bits, reinterpret_cast<const char*>(packet), length);
    speex_decode_int(decodeState_, bits, output);
    return decodeFrameSize_;
}

std::optional<std::string> SpeexCodec::encode(const std::int16_t* samples, int count) {
    if (openedTimes_ <= 0 || encodeFrameSize_ <= 0) return std::nullopt;
    auto* bits = static_cast<SpeexBits*>(encodeBits_);
    std::string out;
    auto frame = std::vector<float>(std::size_t(encodeFrameSize_));
    auto bytes = std::vector<char>(std::size_t(encodeFrameSize_));
    // Example with a 160-sample frame and count 400: frames start at 0, 160 and 320, and the last
    // one takes 80 samples followed by 80 zeros.
    for (int at = 0; at < count; at += encodeFrameSize_) {
        int n = std::min(encodeFrameSize_, count - at);
        std::fill(frame.begin(), frame.end(), 0.0f);
        for (int i = 0; i < n; ++i)
            frame[std::size_t(i)] = samples[at + i];
        // The reset makes each write hold only this frame's bits.
        speex_bits_reset(bits);
        speex_encode(encodeState_, frame.data(), bits);
        int written = speex_bits_write(bits, bytes.data(), encodeFrameSize_);
        out.append(bytes.data(), std::size_t(written));
    }
    return out;
}

void SpeexCodec::close() {
    if (openedTimes_ <= 0) return;
    if (--openedTimes_ > 0) return;
    speex_bits_destroy(static_cast<SpeexBits*>(encodeBits_));
    speex_bits_destroy(static_cast<SpeexBits*>(decodeBits_));
    delete static_cast<SpeexBits*>(encodeBits_);
    delete static_cast<SpeexBits*>(decodeBits_);
    speex_encoder_destroy(encodeState_);
    speex_decoder_destroy(decodeState_);
    encodeBits_ = decodeBits_ = encodeState_ = decodeState_ = nullptr;
}

}  // namespace zorvan
