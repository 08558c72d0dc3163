#pragma once

#include <cstdint>

namespace zorvan {

constexpr int kSpeexHeaderBytes = 80;

// The process-wide Speex states of the current recording (encoder and preprocessor) and of the
// old raw player (decoder). One recording and one raw playback at a time, a rule the callers
// keep; the states need no lock.
class SpeexUtil {
  public:
    static void* getEncState();
    static void* getpreprocessState();
    static void* getDecState();
    static int encFrameSize();
    static int decFrameSize();
};

void speex_util_encoder_init();
void speex_util_encoder_release();
// Counts encoder initialisations, so an owner can tell whether the states are still its own.
std::uint64_t speex_util_encoder_generation();
void speex_util_decoder_init();
void speex_util_decoder_release();

// Writes the 80-byte voice header (8000 Hz, one channel, narrowband, "1.2rc1"). The fields are
// written one by one rather than through the library's initialiser, whose version text and
// frames-per-packet differ from what the voice file carries.
void speex_util_init_header(std::uint8_t* header);
// The 32-bit little-endian header field at the byte offset.
std::int32_t speex_util_header_field(const std::uint8_t* header, int offset);

// Copies `count` rounded down to even bytes.
void speex_util_copy_even(void* destination, const void* source, int count);

// One frame of the encoder's road: `piece` (at most 320 bytes) is copied over the start of
// `frame`, preprocessed in place and encoded; writes at most 200 bytes to `out` and returns
// their count. Uses the process-wide encoder and preprocessor states.
int speex_util_encode_frame(std::int16_t* frame, const std::uint8_t* piece, int count, void* bits,
                            char* out);

// Raw frame records: for each piece of at most 320 bytes, a 32-bit little-endian byte count and
// the frame's bytes. `out` needs 204 bytes per frame; `outLength` grows by what was written.
void speex_util_encode_frames(const std::uint8_t* pcm, int count, std::uint8_t* out,
                              int* outLength);
// Decodes up to `maxFrames` records from `data` into `pcm` (160 samples each). Stops at the end
// of the data, at a count below 1 or above 200, or at a record whose bytes run past the data.
// Returns the frames decoded; `used` gets the bytes of the records read.
int speex_util_decode_frames(std::int16_t* pcm, const std::uint8_t* data, int length, int maxFrames,
                             int* used);

}  // namespace zorvan
