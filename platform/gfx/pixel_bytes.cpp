#include "gfx/internal/pixel_bytes.h"

#include <cstring>
#include <new>

namespace gfx::detail {

PixelBytes::PixelBytes(std::size_t size) : size_(size) {
    // calloc, unlike operator new and a fill, leaves a large block's fresh pages untouched.
    bytes_.reset(static_cast<std::uint8_t*>(std::calloc(size == 0 ? 1 : size, 1)));
    if (!bytes_) throw std::bad_alloc();
}

PixelBytes::PixelBytes(const std::uint8_t* bytes, std::size_t size) : size_(size) {
    bytes_.reset(static_cast<std::uint8_t*>(std::malloc(size == 0 ? 1 : size)));
    if (!bytes_) throw std::bad_alloc();
    if (size) std::memcpy(bytes_.get(), bytes, size);
}

}  // namespace gfx::detail
