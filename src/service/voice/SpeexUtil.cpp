/*
 * Keeps the process-wide Speex states in file-level variables, together with the helpers that use
 * them. Each init releases any earlier states before making new ones, and the encoder init raises
 * a generation counter. The frame helpers either run PCM through the preprocessor and encoder or
 * decode length-prefixed records. The header helpers write and read the 80-byte header's 32-bit
 * little-endian fields.
 */
#include "service/voice/SpeexUtil.h"

#include <speex/speex.h>
#include <speex/speex_preprocess.h>

#include <cstring>

#include "fnd/log.h"
#include "service/voice/voice_format.h"

namespace zorvan {

namespace {

void* encState = nullptr;
SpeexPreprocessState* preprocessState = nullptr;
void* decState = nullptr;
int encFrame = 0;
int decFrame = 0;
// This counter rises on every encoder init and never falls; 0 means no init has run yet.
std::uint64_t encGeneration = 0;

// Low byte first: 8000 becomes 40 1F 00 00.
void putLe32(std::uint8_t* at, std::int32_t value) {
    auto v = std::uint32_t(value);
    for (int i = 0; i < 4; ++i)
        at[i] = std::uint8_t(v >> (8 * i));
}

}  // namespace

void* SpeexUtil::getEncState() {
    return encState;
}
void* SpeexUtil::getpreprocessState() {
    return preprocessState;
}
void* SpeexUtil::getDecState() {
    return decState;
}
int SpeexUtil::encFrameSize() {
    return encFrame;
}
int SpeexUtil::decFrameSize() {
    return decFrame;
}

void speex_util_encoder_init() {
    fnd::log::debug("enc init");
    // Releasing first means a second init replaces the old states rather than leaking them.
    speex_util_encoder_release();
    // The counter is raised before the new states exist, so an owner holding an older number no
    // longer matches and leaves these states alone.
    ++encGeneration;
    // The preprocessor works on 160-sample frames at 8000 Hz, the same frames the encoder takes.
    preprocessState = speex_preprocess_state_init(kVoiceFrameSamples, 8000);
    encState = speex_encoder_init(&speex_nb_mode);
    int quality = 8;
    speex_encoder_ctl(encState, SPEEX_SET_QUALITY, &quality);
    speex_encoder_ctl(encState, SPEEX_GET_FRAME_SIZE, &encFrame);
    int on = 1;
    int suppress = -10;
    float level = 24000.0f;
    speex_preprocess_ctl(preprocessState, SPEEX_PREPROCESS_SET_DENOISE, &on);
    speex_preprocess_ctl(preprocessState, SPEEX_PREPROCESS_SET_NOISE_SUPPRESS, &suppress);
    speex_preprocess_ctl(preprocessState, SPEEX_PREPROCESS_SET_AGC, &on);
    speex_preprocess_ctl(preprocessState, SPEEX_PREPROCESS_SET_AGC_LEVEL, &level);
}

void speex_util_encoder_release() {
    if (!encState && !preprocessState) return;
    fnd::log::debug("enc release");
    if (encState) speex_encoder_destroy(encState);
    if (preprocessState) speex_preprocess_state_destroy(preprocessState);
    encState = nullptr;
    preprocessState = nullptr;
}

std::uint64_t speex_util_encoder_generation() {
    return encGeneration;
}

void speex_util_decoder_init() {
    fnd::log::debug("dec init");
    speex_util_decoder_release();
    decState = speex_decoder_init(&speex_nb_mode);
    speex_decoder_ctl(decState, SPEEX_GET_FRAME_SIZE, &decFrame);
    int enhance = 1;
    speex_decoder_ctl(decState, SPEEX_SET_ENH, &enhance);
}

void speex_util_decoder_release() {
    if (!decState) return;
    fnd::log::debug("dec release");
    speex_decoder_destroy(decState);
    decState = nullptr;
}

void speex_util_init_header(std::uint8_t* header) {
    std::memset(header, 0, kSpeexHeaderBytes);
    std::memcpy(header, "Speex   ", 8);
    std::memcpy(header + 8, "1.2rc1", 6);
    putLe32(header + 28, 1);   // version id
    putLe32(header + 32, 80);  // header size
    putLe32(header + 36, 8000);
    putLe32(header + 40, 0);  // narrowband
    putLe32(header + 44, 4);  // mode bitstream version
    putLe32(header + 48, 1);  // channels
    putLe32(header + 52, -1);
    putLe32(header + 56, kVoiceFrameSamples);
    // vbr, frames per packet, extra headers and the reserved fields stay 0.
}

std::int32_t speex_util_header_field(const std::uint8_t* header, int offset) {
    std::uint32_t v = 0;
    // Bytes are read from 3 down to 0, so the first byte ends up lowest: 40 1F 00 00 gives 8000.
    for (int i = 3; i >= 0; --i)
        v = v << 8 | header[offset + i];
    return std::int32_t(v);
}

void speex_util_copy_even(void* destination, const void* source, int count) {
    // Example: 321 bytes are copied as 320, so the frame never takes half of a 16-bit sample; a
    // zero or negative count copies nothing.
    if (count > 0) std::memcpy(destination, source, std::size_t(count & ~1));
}

int speex_util_encode_frame(std::int16_t* frame, const std::uint8_t* piece, int count, void* bits,
                            char* out) {
    speex_util_copy_even(frame, piece, count);
    // The preprocessor denoises and levels the 16-bit samples in place before the encoder sees
    // them.
    speex_preprocess_run(preprocessState, frame);
    float input[kVoiceFrameSamples];
    for (int i = 0; i < kVoiceFrameSamples; ++i)
        input[i] = frame[i];
    auto* b = static_cast<SpeexBits*>(bits);
    speex_bits_reset(b);
    speex_encode(encState, input, b);
    // The write is capped at 200 bytes, the size of the packet buffer.
    return speex_bits_write(b, out, kVoiceMaxPacketBytes);
}

void speex_util_encode_frames(const std::uint8_t* pcm, int count, std::uint8_t* out,
                              int* outLength) {
    // Without both states nothing is written and outLength stays as it was.
    if (!encState || !preprocessState) return;
    SpeexBits bits;
    speex_bits_init(&bits);
    std::int16_t frame[kVoiceFrameSamples] = {};
    char packet[kVoiceMaxPacketBytes];
    for (int at = 0; at < count; at += kVoiceFrameBytes) {
        int piece = std::min(kVoiceFrameBytes, count - at);
        int n = speex_util_encode_frame(frame, pcm + at, piece, &bits, packet);
        putLe32(out + *outLength, n);
        std::memcpy(out + *outLength + 4, packet, std::size_t(n));
        *outLength += 4 + n;
    }
    speex_bits_destroy(&bits);
}

int speex_util_decode_frames(std::int16_t* pcm, const std::uint8_t* data, int length, int maxFrames,
                             int* used) {
    *used = 0;
    if (!decState) return 0;
    SpeexBits bits;
    speex_bits_init(&bits);
    int frames = 0;
    int at = 0;
    // Example: 10 bytes whose first count is 20 end the loop at once, since only 6 bytes follow
    // the count; the result is 0 frames and used 0.
    while (frames < maxFrames && at + 4 <= length) {
        int n = speex_util_header_field(data, at);
        fnd::log::debug("nbytes = %d", n);
        // The file comes from a peer: a record that is empty, oversized or cut off ends it.
        if (n < 1 || n > kVoiceMaxPacketBytes || n > length - at - 4) break;
        speex_bits_read_from(&bits, reinterpret_cast<const char*>(data + at + 4), n);
        // Frame k lands at sample 160 × k, so pcm needs room for maxFrames frames.
        speex_decode_int(decState, &bits, pcm + frames * kVoiceFrameSamples);
        at += 4 + n;
        ++frames;
    }
    speex_bits_destroy(&bits);
    *used = at;
    return frames;
}

}  // namespace zorvan
