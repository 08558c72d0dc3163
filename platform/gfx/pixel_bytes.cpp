#include "gfx/internal/pixel_bytes.h"

#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace gfx::detail {

namespace {

struct Recycled {
    std::mutex mutex;
    std::vector<std::pair<std::size_t, std::uint8_t*>> blocks;  // oldest first
    std::size_t bytes = 0;
};

// Never destroyed: bitmaps may be let go while the process exits.
Recycled& recycled() {
    static auto* kept = new Recycled;
    return *kept;
}

std::uint8_t* takeRecycled(std::size_t size) {
    if (size < PixelBytes::kRecycledFrom) return nullptr;
    Recycled& r = recycled();
    std::lock_guard lock(r.mutex);
    for (auto it = r.blocks.rbegin(); it != r.blocks.rend(); ++it) {
        if (it->first != size) continue;
        std::uint8_t* block = it->second;
        r.bytes -= size;
        r.blocks.erase(std::next(it).base());
        return block;
    }
    return nullptr;
}

// Keeps the block, letting the oldest go beyond the limit; false when it is not kept.
bool recycle(std::uint8_t* block, std::size_t size) {
    if (size < PixelBytes::kRecycledFrom || size > PixelBytes::kRecycledLargest) return false;
    std::vector<std::uint8_t*> dropped;
    {
        Recycled& r = recycled();
        std::lock_guard lock(r.mutex);
        r.blocks.emplace_back(size, block);
        r.bytes += size;
        while (r.bytes > PixelBytes::kRecycledMost) {
            dropped.push_back(r.blocks.front().second);
            r.bytes -= r.blocks.front().first;
            r.blocks.erase(r.blocks.begin());
        }
    }
    for (std::uint8_t* p : dropped)
        std::free(p);
    return true;
}

}  // namespace

void PixelBytes::releaseRecycled() {
    std::vector<std::pair<std::size_t, std::uint8_t*>> dropped;
    {
        Recycled& r = recycled();
        std::lock_guard lock(r.mutex);
        dropped.swap(r.blocks);
        r.bytes = 0;
    }
    // Outside the lock: giving pages back can take a while.
    for (const auto& block : dropped)
        std::free(block.second);
}

std::size_t PixelBytes::recycledBytes() {
    Recycled& r = recycled();
    std::lock_guard lock(r.mutex);
    return r.bytes;
}

PixelBytes::PixelBytes(std::size_t size, Fill fill) : size_(size) {
    if (std::uint8_t* block = takeRecycled(size)) {
        if (fill == Fill::Zero) std::memset(block, 0, size);
        bytes_.reset(block);
        return;
    }
    // calloc, unlike operator new and a fill, leaves a large block's fresh pages untouched;
    // malloc leaves them untouched too and skips clearing a block the heap hands back.
    const std::size_t n = size == 0 ? 1 : size;
    bytes_.reset(
        static_cast<std::uint8_t*>(fill == Fill::Zero ? std::calloc(n, 1) : std::malloc(n)));
    if (!bytes_) throw std::bad_alloc();
}

PixelBytes::~PixelBytes() {
    if (bytes_ && recycle(bytes_.get(), size_)) bytes_.release();
}

PixelBytes::PixelBytes(const std::uint8_t* bytes, std::size_t size) : size_(size) {
    bytes_.reset(static_cast<std::uint8_t*>(std::malloc(size == 0 ? 1 : size)));
    if (!bytes_) throw std::bad_alloc();
    if (size) std::memcpy(bytes_.get(), bytes, size);
}

}  // namespace gfx::detail
