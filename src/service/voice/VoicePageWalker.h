#pragma once

#include <ogg/ogg.h>

#include <cstdio>
#include <functional>
#include <string_view>

namespace zorvan {

// Walks the pages of a voice file: the header page, then the comment page (never submitted),
// then data pages submitted in order with the comment left out of the sequence. Bytes are
// pulled from a source in pieces of at most kPiece as the walk needs them, so a file is never
// held whole. The walk ends after a piece shorter than kPiece, or at the first error.
class VoicePageWalker {
  public:
    static constexpr long kPiece = 4096;
    // Copies up to `size` bytes into `into`; returns how many (0 at the end, -1 on an error).
    using Source = std::function<long(char* into, long size)>;

    explicit VoicePageWalker(Source source);
    ~VoicePageWalker();
    VoicePageWalker(const VoicePageWalker&) = delete;
    VoicePageWalker& operator=(const VoicePageWalker&) = delete;

    // The next usable data packet (1 to the largest packet size) and the number of its page;
    // false at the end of the data or after an error. `keepGoing` is asked before every piece.
    bool nextPacket(ogg_packet& packet, long& page, const std::function<bool()>& keepGoing);
    // Counts the usable data packets left from the pages' segment tables, without handing
    // the packets to the stream; false on an error.
    bool countPackets(long& count);
    // Whether the walk ended on an error rather than at the end of the data.
    bool failed() const { return failed_; }

    // Reads a whole file in pieces.
    static Source fileSource(std::FILE* file);
    // Reads bytes held in memory.
    static Source bytesSource(std::string_view bytes);

  private:
    // The next page that belongs to the walk (the header skipped ahead to); false at the end.
    bool nextPage(ogg_page& page, const std::function<bool()>& keepGoing);
    bool readPiece();
    void countPage(const ogg_page& page, long& count);

    Source source_;
    ogg_sync_state sync_{};
    ogg_stream_state stream_{};
    int stage_ = 0;  // 0 header expected, 1 comment expected, 2 data
    long pageCounter_ = 0;
    bool lastPiece_ = false;
    bool ended_ = false;
    bool failed_ = false;
    bool streamHasPage_ = false;
    // The counting walk's packet in progress across pages: its bytes so far, -1 for none.
    long partial_ = -1;
    int serial_ = 0;
};

}  // namespace zorvan
