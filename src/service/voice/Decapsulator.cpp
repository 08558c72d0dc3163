#include "service/voice/Decapsulator.h"

#include <ogg/ogg.h>

#include <cstring>

#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/log.h"
#include "fnd/notification_center.h"
#include "service/voice/RawAudioDataPlayer.h"
#include "service/voice/SpeexCodec.h"
#include "service/voice/SpeexUtil.h"
#include "service/voice/voice_format.h"

namespace zorvan {

namespace {

constexpr long kPiece = 4096;

// The voice header page: a body of exactly 80 bytes whose rate and frame size are the only ones
// this application records. Anything else is not taken for a header.
bool isVoiceHeader(const ogg_page& page) {
    if (page.body_len != kSpeexHeaderBytes) return false;
    if (std::memcmp(page.body, "Speex   ", 8) != 0) return false;
    return speex_util_header_field(page.body, 36) == 8000 &&
           speex_util_header_field(page.body, 56) == kVoiceFrameSamples;
}

bool usablePacket(const ogg_packet& packet) {
    return packet.bytes >= 1 && packet.bytes <= kVoiceMaxPacketBytes;
}

// Walks the pages of a voice file: the header page, then the comment page (never submitted),
// then data pages submitted in order with the comment left out of the sequence. `onPacket`
// gets each usable data packet with the number of its page; it returns false to stop. `keepGoing`
// is asked before every piece. Returns whether the walk reached the end of the data without an
// error.
template <class OnPacket, class KeepGoing>
bool walkVoicePages(const std::string& data, OnPacket&& onPacket, KeepGoing&& keepGoing) {
    ogg_sync_state sync;
    ogg_stream_state stream;
    ogg_sync_init(&sync);
    ogg_stream_init(&stream, 0);
    int stage = 0;  // 0 header expected, 1 comment expected, 2 data
    long pageCounter = 0;
    std::size_t at = 0;
    bool ok = true;
    bool more = true;
    while (more && keepGoing()) {
        long piece = long(std::min<std::size_t>(kPiece, data.size() - at));
        char* buffer = ogg_sync_buffer(&sync, kPiece);
        if (!buffer) {
            ok = false;
            break;
        }
        std::memcpy(buffer, data.data() + at, std::size_t(piece));
        at += std::size_t(piece);
        if (ogg_sync_wrote(&sync, piece) != 0) {
            fnd::log::warn(
                "error:the number of bytes written overflows the internal storage of the "
                "ogg_sync_state struct or an internal error occurred.");
            ok = false;
            break;
        }
        ogg_page page;
        int got;
        while (more && (got = ogg_sync_pageout(&sync, &page)) != 0) {
            if (got < 0) {
                fnd::log::debug("stream has not yet captured sync");
                continue;
            }
            if (stage == 0) {
                if (!isVoiceHeader(page)) continue;
                ogg_stream_reset_serialno(&stream, ogg_page_serialno(&page));
                ogg_stream_pagein(&stream, &page);
                ogg_packet header;
                ogg_stream_packetout(&stream, &header);
                stage = 1;
                ++pageCounter;
            } else if (stage == 1) {
                stage = 2;
                ++pageCounter;
            } else {
                stream.pageno = pageCounter;
                if (ogg_stream_pagein(&stream, &page) != 0) {
                    fnd::log::warn("ogg_stream_pagein failure");
                    ok = false;
                    more = false;
                    break;
                }
                ogg_packet packet;
                int r;
                while ((r = ogg_stream_packetout(&stream, &packet)) != 0) {
                    if (r > 0 && usablePacket(packet) && !onPacket(packet, pageCounter)) {
                        more = false;
                        break;
                    }
                }
                ++pageCounter;
            }
        }
        if (piece < kPiece) break;
    }
    ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    return ok;
}

}  // namespace

std::shared_ptr<Decapsulator> Decapsulator::create(const std::string& path) {
    auto d = fnd::make<Decapsulator>();
    d->initWithFileName(path);
    return d;
}

void Decapsulator::initWithFileName(const std::string& path) {
    fileName_ = path;
    if (!fnd::file::exists(path)) fnd::log::info("要播放的文件不存在:%@", path);
    queue_ = fnd::dispatch::serial("Decapsulator");
}

Decapsulator::~Decapsulator() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    // The decoding task holds this object, so none is running now; stop what still plays.
    if (player_) player_->stopPlay();
}

void Decapsulator::setDelegate(std::weak_ptr<DecapsulatingDelegate> delegate) {
    std::lock_guard lock(delegateMutex_);
    delegate_ = std::move(delegate);
}

void Decapsulator::play() {
    isPlaying_ = true;
    if (!player_) {
        player_ = fnd::make<RawAudioDataPlayer>();
        std::weak_ptr<Decapsulator> weak = self<Decapsulator>();
        // Only this playback's own end: an older player finishing late must not end this one.
        fnd::NotificationCenter::defaultCenter().addObserver(
            self(), RawAudioDataPlayer::kPlayingOverNotification,
            [weak](const fnd::Notification&) {
                if (auto self = weak.lock()) self->playingingOver();
            },
            player_.get());
    }
    player_->startPlay();
    std::string data = fnd::file::read(fileName_).value_or("");
    queue_->async([self = self<Decapsulator>(), data = std::move(data), player = player_] {
        self->convertOggToPCMWithData(data, player);
    });
}

void Decapsulator::stopPlaying() {
    isPlaying_ = false;
    if (player_) player_->stopPlay();
}

void Decapsulator::convertOggToPCMWithData(const std::string& data,
                                           const std::shared_ptr<RawAudioDataPlayer>& player) {
    decodeFile(data, player);
    // Whatever ended the decoding, the player learns that nothing more comes.
    player->setIsDataInputOver(true);
}

void Decapsulator::decodeFile(const std::string& data,
                              const std::shared_ptr<RawAudioDataPlayer>& player) {
    decodeWithData(
        data,
        [&](const std::int16_t* pcm, int samples) {
            player->inputNewDataFromBuffer(reinterpret_cast<const std::uint8_t*>(pcm), samples * 2);
        },
        [this] { return isPlaying_.load(); });
}

void Decapsulator::decodeWithData(const std::string& data,
                                  const std::function<void(const std::int16_t*, int)>& samples,
                                  const std::function<bool()>& keepGoing) {
    std::shared_ptr<SpeexCodec> codec;
    long codecPage = -1;
    std::int16_t pcm[kVoiceFrameSamples];
    // The decoder starts anew at every page, as the files were always played.
    walkVoicePages(
        data,
        [&](const ogg_packet& packet, long page) {
            if (page != codecPage) {
                codec = fnd::make<SpeexCodec>();
                codec->open(4);
                codecPage = page;
            }
            int count = codec->decode(packet.packet, int(packet.bytes), pcm);
            if (count > 0) samples(pcm, count);
            return keepGoing();
        },
        keepGoing);
}

float Decapsulator::getSpxOggTimeWithData(const std::string& data) {
    long count = 0;
    bool ok = walkVoicePages(
        data,
        [&](const ogg_packet&, long) {
            ++count;
            return true;
        },
        [] { return true; });
    if (!ok) return 0;
    return float(count) * float(kVoiceFrameSamples) / 8000.0f;
}

void Decapsulator::playingingOver() {
    std::shared_ptr<DecapsulatingDelegate> delegate;
    {
        std::lock_guard lock(delegateMutex_);
        delegate = delegate_.lock();
    }
    if (delegate) delegate->decapsulatingAndPlayingOver();
}

}  // namespace zorvan
