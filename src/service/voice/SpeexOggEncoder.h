#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "fnd/object.h"

namespace zorvan {

class SpeexOggDelegate {
  public:
    virtual ~SpeexOggDelegate() = default;
    // One complete Ogg page: header bytes then body bytes. Copy what you keep.
    virtual void speexOggEncodeSuccessWithData(const std::string& page) = 0;
};

// Encodes 8000 Hz 16-bit mono PCM as Speex (preprocessed, quality 8, one frame per packet) into
// one Ogg stream, handing out every page as soon as libogg closes it. Creating it hands out the
// header and comment pages. It owns the process-wide encoder and preprocessor states from its
// creation to its end, so one lives at a time. Used on one thread.
class SpeexOggEncoder : public fnd::Object {
  public:
    static std::shared_ptr<SpeexOggEncoder> create(std::weak_ptr<SpeexOggDelegate> delegate);
    SpeexOggEncoder();
    ~SpeexOggEncoder() override;

    void initWithDelegate(std::weak_ptr<SpeexOggDelegate> delegate);
    // Encodes the bytes frame by frame (320 bytes each; a short last piece overwrites only the
    // start of the previous frame). After encodeFinish frames are encoded but never stored.
    void endodeWithData(const std::uint8_t* data, int length);
    // Forces the pending packets out as the last page.
    void encodeFinish();

    void setDelegate(std::weak_ptr<SpeexOggDelegate> delegate) { delegate_ = std::move(delegate); }
    std::int64_t packetCount() const { return packetCount_; }
    std::int64_t granulepos() const { return granulepos_; }
    int serialNumber() const { return serial_; }

  private:
    void inputOggPacketFromSpeexData(const char* data, int length);
    void outputAPage(bool force, bool end);
    void submit(const unsigned char* data, long length, bool beginning, std::int64_t granule);

    struct Stream;
    std::unique_ptr<Stream> stream_;
    std::weak_ptr<SpeexOggDelegate> delegate_;
    std::int64_t packetCount_ = 0;
    std::int64_t granulepos_ = 0;
    int serial_ = 0;
    bool encodeFinish_ = false;
    std::uint64_t statesGeneration_ = 0;  // 0: owns no states
};

}  // namespace zorvan
