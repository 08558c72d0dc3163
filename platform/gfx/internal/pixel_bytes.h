#pragma once

// Internal to gfx: the bytes of a stored bitmap.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace gfx::detail {

// A bitmap's bytes from calloc (malloc for a decoder that writes them all). A large bitmap comes
// from fresh zero pages that cost nothing until written, so a picture whose header declares a
// huge size and whose data fails after a few rows costs those rows, not a cleared bitmap of the
// declared size. Fresh pages cost a fault each when first written and unmapping them stalls every
// thread of the process, so large blocks let go (up to kRecycledLargest each, kRecycledMost bytes
// in all) are kept and handed to the next bitmap of exactly their size: pictures of a list come
// in few sizes. They are memory the process held a moment before, at most kRecycledMost beyond
// the live bitmaps; releaseRecycled() gives them back (memory warnings). A kept block is cleared
// when handed on, unless the caller asks for uncleared bytes because it writes every byte before
// anyone reads one (a decoder).
class PixelBytes {
  public:
    enum class Fill { Zero, Uncleared };

    static constexpr std::size_t kRecycledFrom = 64 << 10;
    static constexpr std::size_t kRecycledLargest = 4 << 20;
    // As much as a picture cache's default limit: emptying one leaves its bitmaps for the
    // pictures that fill it again.
    static constexpr std::size_t kRecycledMost = 64 << 20;

    // Frees every kept block. Thread safe.
    static void releaseRecycled();
    // Bytes kept for reuse now. Thread safe.
    static std::size_t recycledBytes();

    PixelBytes() = default;
    ~PixelBytes();
    PixelBytes(PixelBytes&&) = default;
    PixelBytes& operator=(PixelBytes&&) = default;
    // `size` bytes, zero unless Uncleared is asked; throws std::bad_alloc.
    explicit PixelBytes(std::size_t size, Fill fill = Fill::Zero);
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
