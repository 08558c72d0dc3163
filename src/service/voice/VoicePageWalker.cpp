/*
 * Feeds source bytes to libogg, finds the voice header page, skips the page after it, and passes
 * the remaining pages to a stream that yields packets of 1 to 200 bytes. nextPacket and
 * countPackets share the page reader, its counters and its end flags. Because countPackets reads
 * to the end, nextPacket yields nothing after it. Once ended_ is set it stays set.
 */
#include "service/voice/VoicePageWalker.h"

#include <algorithm>
#include <cstring>

#include "fnd/log.h"
#include "service/voice/SpeexUtil.h"
#include "service/voice/voice_format.h"

namespace zorvan {

namespace {

// The voice header page: a body of exactly 80 bytes whose rate and frame size are the only ones
// this application records. Anything else is not taken for a header.
bool isVoiceHeader(const ogg_page& page) {
    if (page.body_len != kSpeexHeaderBytes) return false;
    if (std::memcmp(page.body, "Speex   ", 8) != 0) return false;
    return speex_util_header_field(page.body, 36) == 8000 &&
           speex_util_header_field(page.body, 56) == kVoiceFrameSamples;
}

bool usableSize(long bytes) {
    return bytes >= 1 && bytes <= kVoiceMaxPacketBytes;
}

}  // namespace

VoicePageWalker::VoicePageWalker(Source source) : source_(std::move(source)) {
    ogg_sync_init(&sync_);
    // Serial 0 is a placeholder until the header page's serial replaces it.
    ogg_stream_init(&stream_, 0);
}

VoicePageWalker::~VoicePageWalker() {
    ogg_stream_clear(&stream_);
    ogg_sync_clear(&sync_);
}

VoicePageWalker::Source VoicePageWalker::fileSource(std::FILE* file) {
    return [file](char* into, long size) -> long {
        if (!file) return 0;
        std::size_t n = std::fread(into, 1, std::size_t(size), file);
        // A short read at the file's end returns its count, which readPiece treats as the last
        // piece. The result is -1 only when nothing was read and the file reports an error.
        return n == 0 && std::ferror(file) ? -1 : long(n);
    };
}

VoicePageWalker::Source VoicePageWalker::bytesSource(std::string_view bytes) {
    // Only the view is copied, not the bytes, so the bytes must outlive the walker.
    return [bytes, at = std::size_t(0)](char* into, long size) mutable -> long {
        std::size_t n = std::min(std::size_t(size), bytes.size() - at);
        std::memcpy(into, bytes.data() + at, n);
        at += n;
        return long(n);
    };
}

bool VoicePageWalker::readPiece() {
    char* buffer = ogg_sync_buffer(&sync_, kPiece);
    long piece = buffer ? source_(buffer, kPiece) : -1;
    if (piece < 0) return false;
    if (ogg_sync_wrote(&sync_, piece) != 0) {
        fnd::log::warn(
            "error:the number of bytes written overflows the internal storage of the "
            "ogg_sync_state struct or an internal error occurred.");
        return false;
    }
    // A piece shorter than kPiece, including 0, means the source is spent, and no further reads
    // are tried.
    if (piece < kPiece) lastPiece_ = true;
    return true;
}

bool VoicePageWalker::nextPage(ogg_page& page, const std::function<bool()>& keepGoing) {
    while (!ended_) {
        int got = ogg_sync_pageout(&sync_, &page);
        if (got < 0) {
            fnd::log::debug("stream has not yet captured sync");
            continue;
        }
        if (got == 0) {
            // A declining keepGoing ends the walk for good, not just this call.
            if (lastPiece_ || !keepGoing()) {
                ended_ = true;
            } else if (!readPiece()) {
                ended_ = failed_ = true;
            }
            continue;
        }
        if (stage_ == 0) {
            if (!isVoiceHeader(page)) continue;
            serial_ = ogg_page_serialno(&page);
            ogg_stream_reset_serialno(&stream_, serial_);
            ogg_stream_pagein(&stream_, &page);
            ogg_packet header;
            // Taking the header packet out here keeps it from ever reaching nextPacket.
            ogg_stream_packetout(&stream_, &header);
            stage_ = 1;
            ++pageCounter_;
        } else if (stage_ == 1) {
            stage_ = 2;
            ++pageCounter_;
        } else {
            return true;
        }
    }
    return false;
}

bool VoicePageWalker::nextPacket(ogg_packet& packet, long& page,
                                 const std::function<bool()>& keepGoing) {
    while (!ended_ || streamHasPage_) {
        if (streamHasPage_) {
            int r = ogg_stream_packetout(&stream_, &packet);
            if (r == 0) {
                streamHasPage_ = false;
            } else if (r > 0 && usableSize(packet.bytes)) {
                // pageCounter_ has already moved past this page, so subtracting one names it; the
                // first data page is page 2.
                page = pageCounter_ - 1;
                return true;
            }
            continue;
        }
        ogg_page data;
        if (!nextPage(data, keepGoing)) break;
        // The comment page was never submitted: the sequence the stream expects leaves it out.
        stream_.pageno = pageCounter_;
        if (ogg_stream_pagein(&stream_, &data) != 0) {
            fnd::log::warn("ogg_stream_pagein failure");
            ended_ = failed_ = true;
            break;
        }
        ++pageCounter_;
        streamHasPage_ = true;
    }
    return false;
}

// The same packets the stream would give, read from the segment table: a lacing value under
// 255 ends a packet. A page out of sequence drops the packet in progress, and a page that
// continues a packet nobody started skips that packet's rest, as the stream does.
void VoicePageWalker::countPage(const ogg_page& page, long& count) {
    if (ogg_page_serialno(&page) != serial_ || ogg_page_version(&page) > 0) {
        fnd::log::warn("ogg_stream_pagein failure");
        ended_ = failed_ = true;
        return;
    }
    if (ogg_page_pageno(&page) != pageCounter_) partial_ = -1;
    // Byte 26 of an Ogg page header holds its segment count, and the lacing values follow from
    // byte 27.
    const int segments = page.header[26];
    const unsigned char* lacing = page.header + 27;
    int at = 0;
    if (ogg_page_continued(&page) && partial_ < 0) {
        // The post-increment also consumes the value under 255 that closes the orphan packet. For
        // example, lacing 255, 255, 10, 40 skips three values and counts the 40.
        while (at < segments && lacing[at++] == 255) {
        }
    }
    for (; at < segments; ++at) {
        // A partial_ of -1 means no packet is in progress, so the sum starts from 0. Lacing 255
        // then 45 reaches 300, which is not counted.
        partial_ = std::max(partial_, 0L) + lacing[at];
        if (lacing[at] < 255) {
            if (usableSize(partial_)) ++count;
            partial_ = -1;
        }
    }
    ++pageCounter_;
}

bool VoicePageWalker::countPackets(long& count) {
    ogg_page page;
    // keepGoing always agrees, so the source is read to its end.
    while (nextPage(page, [] { return true; }))
        countPage(page, count);
    return !failed_;
}

}  // namespace zorvan
