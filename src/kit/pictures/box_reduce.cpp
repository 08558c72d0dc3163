/*
 * Reduces a stored four-byte-per-pixel bitmap by averaging each k × k block into one pixel, one
 * output row at a time. For each row of blocks, four channel totals per block gather over the
 * block's rows. Each total is then divided, rounded to nearest, by the number of pixels the block
 * really covers. factorFor picks the k.
 */
#include "kit/pictures/box_reduce.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zorvan {

int box_reduce::factorFor(const gfx::Image& image, int side) {
    const int longer = std::max(image.pixelWidth(), image.pixelHeight());
    if (side <= 0 || longer <= side) return 1;
    // Worked: a longer side of 4032 with side 640 gives 6, which leaves 672; 7 would leave 576,
    // under 640.
    return std::max(1, longer / side);
}

gfx::ImagePtr box_reduce::reduced(const gfx::ImagePtr& image, int k) {
    if (!image) return nullptr;
    if (k <= 1) return image;
    const int w = image->pixelWidth(), h = image->pixelHeight();
    const std::uint8_t* src = image->data();
    if (w <= 0 || h <= 0 || !src) return nullptr;
    const int stride = image->stride();
    // Block counts round up: 1000 columns with k = 3 give 334 blocks, the last of them one column
    // wide.
    const int ow = (w + k - 1) / k, oh = (h + k - 1) / k;
    std::vector<std::uint8_t> out(std::size_t(ow) * oh * 4);
    // A channel total is at most 255 × k² per block, so a 32-bit total holds for any k up to about
    // 4100.
    std::vector<std::uint32_t> sums(std::size_t(ow) * 4);
    for (int oy = 0; oy < oh; ++oy) {
        std::fill(sums.begin(), sums.end(), 0);
        const int y0 = oy * k, y1 = std::min(h, y0 + k);
        for (int y = y0; y < y1; ++y) {
            const std::uint8_t* row = src + std::size_t(y) * stride;
            for (int ox = 0; ox < ow; ++ox) {
                const int x0 = ox * k, x1 = std::min(w, x0 + k);
                std::uint32_t* s = &sums[std::size_t(ox) * 4];
                for (int x = x0; x < x1; ++x) {
                    const std::uint8_t* p = row + std::size_t(x) * 4;
                    s[0] += p[0];
                    s[1] += p[1];
                    s[2] += p[2];
                    s[3] += p[3];
                }
            }
        }
        std::uint8_t* dst = &out[std::size_t(oy) * ow * 4];
        const int rows = y1 - y0;
        for (int ox = 0; ox < ow; ++ox) {
            // The count uses the block's real rows and columns, so a 1 × 3 edge block with k = 3
            // is divided by 3, not 9.
            const int count = rows * (std::min(w, ox * k + k) - ox * k);
            const std::uint32_t* s = &sums[std::size_t(ox) * 4];
            for (int c = 0; c < 4; ++c)
                dst[ox * 4 + c] = std::uint8_t((s[c] + std::uint32_t(count) / 2) / count);
        }
    }
    return gfx::Image::fromARGB32(ow, oh, std::move(out), ow * 4, 1, image->orientation());
}

}  // namespace zorvan
