#pragma once

// Internal to gfx: the bytes of a stored bitmap.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace gfx::detail {

// A bitmap's bytes from calloc. A large bitmap comes from fresh zero pages that cost nothing
// until written, so a picture whose header declares a huge size and whose data fails after a
// few rows costs those rows, not a cleared bitmap of the declared size. Fresh pages cost a
// fault each when first written and unmapping them stalls every thread of the process, so a
// few large blocks let go are kept (kRecycledMost bytes at most) and handed, cleared, to the
// next bitmap of exactly their size: pictures of a list come in few sizes.
class PixelBytes {
  public:
    static constexpr std::size_t kRecycledFrom = 64 << 10;
    static constexpr std::size_t kRecycledMost = 16 << 20;

    PixelBytes() = default;
    ~PixelBytes();
    PixelBytes(PixelBytes&&) = default;
    PixelBytes& operator=(PixelBytes&&) = default;
    // `size` zero bytes; throws std::bad_alloc.
    explicit PixelBytes(std::size_t size);
    // A copy of `size` bytes at `bytes`; throws std::bad_alloc.
    PixelBytes(const std::uint8_t* bytes, std::size_t size);

    std::uint8_t* data() { return bytes_.get(); }
    const std::uint8_t* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }

  private:
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint8_t, Free> bytes_;
    std::size_t size_ = 0;
};

}  // namespace gfx::detail
