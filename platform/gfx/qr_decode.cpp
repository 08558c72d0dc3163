#include "gfx/qr_decode.h"

#include <zbar.h>

#include <cstdint>
#include <memory>

namespace gfx {

namespace {

// 8-bit luminance of the upright picture; transparent pixels count as white paper.
std::vector<std::uint8_t> luminance(const Image& upright) {
    const int w = upright.pixelWidth();
    const int h = upright.pixelHeight();
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgba8 p = upright.pixel(x, y);
            const int a = p.a;
            const int lum = (299 * p.r + 587 * p.g + 114 * p.b) / 1000;
            grey[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                 static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>((lum * a + 255 * (255 - a)) / 255);
        }
    }
    return grey;
}

}  // namespace

std::vector<std::string> decodeQRTexts(const Image& picture) {
    std::vector<std::string> texts;
    ImagePtr upright = picture.upright();
    if (!upright || upright->pixelWidth() <= 0 || upright->pixelHeight() <= 0) return texts;
    std::vector<std::uint8_t> grey = luminance(*upright);

    std::unique_ptr<zbar::zbar_image_scanner_t, void (*)(zbar::zbar_image_scanner_t*)> scanner(
        zbar::zbar_image_scanner_create(), zbar::zbar_image_scanner_destroy);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    std::unique_ptr<zbar::zbar_image_t, void (*)(zbar::zbar_image_t*)> image(
        zbar::zbar_image_create(), zbar::zbar_image_destroy);
    zbar::zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(image.get(), static_cast<unsigned>(upright->pixelWidth()),
                              static_cast<unsigned>(upright->pixelHeight()));
    // The buffer outlives the scan; zbar must not free it.
    zbar::zbar_image_set_data(image.get(), grey.data(), grey.size(), nullptr);
    if (zbar::zbar_scan_image(scanner.get(), image.get()) <= 0) return texts;
    for (const zbar::zbar_symbol_t* symbol = zbar::zbar_image_first_symbol(image.get()); symbol;
         symbol = zbar::zbar_symbol_next(symbol)) {
        if (zbar::zbar_symbol_get_type(symbol) != zbar::ZBAR_QRCODE) continue;
        const char* data = zbar::zbar_symbol_get_data(symbol);
        const unsigned length = zbar::zbar_symbol_get_data_length(symbol);
        texts.emplace_back(data ? std::string(data, length) : std::string());
    }
    return texts;
}

}  // namespace gfx
