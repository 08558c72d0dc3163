/*
 * Builds a Speex-in-Ogg stream. initWithDelegate takes over the process-wide encoder states, notes
 * their generation and writes the header and comment packets. endodeWithData encodes 320-byte
 * pieces through SpeexUtil and submits each packet with a granule position, and encodeFinish
 * flushes the rest. Each page is assembled in Stream's buffer and passed to the delegate.
 */
#include "service/voice/SpeexOggEncoder.h"

#include <ogg/ogg.h>
#include <speex/speex.h>

#include <random>

#include "fnd/log.h"
#include "service/voice/SpeexUtil.h"
#include "service/voice/voice_format.h"

namespace zorvan {

struct SpeexOggEncoder::Stream {
    ogg_stream_state state{};
    std::string page;
};

std::shared_ptr<SpeexOggEncoder> SpeexOggEncoder::create(std::weak_ptr<SpeexOggDelegate> delegate) {
    auto encoder = fnd::make<SpeexOggEncoder>();
    encoder->initWithDelegate(std::move(delegate));
    return encoder;
}

SpeexOggEncoder::SpeexOggEncoder() : stream_(std::make_unique<Stream>()) {}

SpeexOggEncoder::~SpeexOggEncoder() {
    // A newer encoder may have taken the shared states over; they are then its to release.
    if (statesGeneration_ && statesGeneration_ == speex_util_encoder_generation())
        speex_util_encoder_release();
    if (stream_) ogg_stream_clear(&stream_->state);
}

void SpeexOggEncoder::initWithDelegate(std::weak_ptr<SpeexOggDelegate> delegate) {
    encodeFinish_ = false;
    speex_util_encoder_init();
    statesGeneration_ = speex_util_encoder_generation();
    delegate_ = std::move(delegate);
    packetCount_ = 0;
    granulepos_ = 0;
    std::random_device random;
    // A random serial under 8888 names the stream in every page header.
    serial_ = int(random() % 8888u);
    ogg_stream_init(&stream_->state, serial_);

    std::uint8_t header[kSpeexHeaderBytes];
    speex_util_init_header(header);
    submit(header, kSpeexHeaderBytes, true, 0);
    // Flushing right after each header packet gives it a page of its own, so the audio packets
    // start on a fresh page.
    outputAPage(true, false);
    fnd::log::debug("ogg header writed");

    static const char kComment[] = "comment :test";
    constexpr int kCommentLength = sizeof(kComment) - 1;
    // The comment packet holds the text length as a little-endian 32-bit count (a length under 256
    // fits in the first byte), then the text, then four zero bytes.
    unsigned char comment[4 + kCommentLength + 4] = {kCommentLength, 0, 0, 0};
    std::copy(kComment, kComment + kCommentLength, comment + 4);
    submit(comment, sizeof(comment), false, 0);
    outputAPage(true, false);
    fnd::log::debug("ogg comment writed");
}

void SpeexOggEncoder::submit(const unsigned char* data, long length, bool beginning,
                             std::int64_t granule) {
    ogg_packet packet{};
    packet.packet = const_cast<unsigned char*>(data);
    packet.bytes = length;
    packet.b_o_s = beginning ? 1 : 0;
    packet.e_o_s = 0;
    packet.granulepos = granule;
    packet.packetno = packetCount_++;
    ogg_stream_packetin(&stream_->state, &packet);
}

void SpeexOggEncoder::endodeWithData(const std::uint8_t* data, int length) {
    // Nothing is encoded while the process-wide encoder states are absent.
    if (!SpeexUtil::getEncState() || length <= 0) return;
    SpeexBits bits;
    speex_bits_init(&bits);
    std::int16_t frame[kVoiceFrameSamples] = {};
    char packet[kVoiceMaxPacketBytes];
    for (int at = 0; at < length; at += kVoiceFrameBytes) {
        int piece = std::min(kVoiceFrameBytes, length - at);
        int n = speex_util_encode_frame(frame, data + at, piece, &bits, packet);
        if (!encodeFinish_) inputOggPacketFromSpeexData(packet, n);
    }
    speex_bits_destroy(&bits);
}

void SpeexOggEncoder::inputOggPacketFromSpeexData(const char* data, int length) {
    // The granule counts samples up to the end of this packet, so it reads 160, 320 and 480 after
    // the first three audio packets.
    granulepos_ += kVoiceFrameSamples;
    submit(reinterpret_cast<const unsigned char*>(data), length, false, granulepos_);
    // Not forced: a page goes out only once libogg judges it full, so packets may wait until
    // encodeFinish.
    outputAPage(false, false);
}

void SpeexOggEncoder::encodeFinish() {
    encodeFinish_ = true;
    outputAPage(true, true);
}

void SpeexOggEncoder::outputAPage(bool force, bool end) {
    ogg_page page;
    // Flush emits whatever is pending, even as a short page, while pageout returns 0 until a page
    // is complete.
    int got = force || end ? ogg_stream_flush(&stream_->state, &page)
                           : ogg_stream_pageout(&stream_->state, &page);
    if (!got) return;
    if (end) fnd::log::debug("end of stream");
    std::string& bytes = stream_->page;
    bytes.assign(reinterpret_cast<const char*>(page.header), std::size_t(page.header_len));
    bytes.append(reinterpret_cast<const char*>(page.body), std::size_t(page.body_len));
    // The page buffer is a member, so the encoder must outlive the callback even if the delegate
    // drops its last reference.
    auto keep = self();  // the delegate may release the encoder
    if (auto delegate = delegate_.lock()) delegate->speexOggEncodeSuccessWithData(bytes);
    bytes.clear();
}

}  // namespace zorvan
