/*
 * Reads the texts of QR codes in a picture by turning it into 8-bit grey and scanning that with
 * libzbar, which is loaded with dlopen on first use instead of being linked. zbarLibrary resolves
 * every function in the list macro into one Zbar table, once per process; a failure is logged and
 * leaves nullptr for every later call. decodeQRTexts checks the library first, then builds the
 * luminance of the upright picture. It lends that buffer to a zbar image without giving up
 * ownership, and collects the data of each QR symbol the scan reports.
 */
#include "gfx/qr_decode.h"

#include <dlfcn.h>
#include <zbar.h>

#include <cstdint>
#include <memory>

#include "fnd/log.h"

namespace gfx {

namespace {

// 8-bit luminance of the upright picture; transparent pixels count as white paper.
std::vector<std::uint8_t> luminance(const Image& upright) {
    const int w = upright.pixelWidth();
    const int h = upright.pixelHeight();
    // The size is computed in size_t, so the product of two int sides cannot overflow int.
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgba8 p = upright.pixel(x, y);
            const int a = p.a;
            // Luma weights in thousandths; for example pure red (255, 0, 0) gives 299 * 255 / 1000
            // = 76.
            const int lum = (299 * p.r + 587 * p.g + 114 * p.b) / 1000;
            // Blends the pixel over white by its alpha: a = 0 gives 255, a = 255 gives lum, and
            // black at a = 128 gives 255 * 127 / 255 = 127.
            grey[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                 static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>((lum * a + 255 * (255 - a)) / 255);
        }
    }
    return grey;
}

// libzbar, opened the first time a code is read rather than linked: it brings a dozen libraries
// of its own (D-Bus, systemd, video capture) that every start of the program would load for a
// feature few runs use.
// clang-format off
#define ZORVAN_ZBAR_FUNCTIONS(X)                                                   \
    X(image_scanner_create) X(image_scanner_destroy) X(image_scanner_set_config)   \
    X(image_create) X(image_destroy) X(image_set_format) X(image_set_size)         \
    X(image_set_data) X(scan_image) X(image_first_symbol) X(symbol_next)           \
    X(symbol_get_type) X(symbol_get_data) X(symbol_get_data_length)
// clang-format on

struct Zbar {
// Each member has the exact pointer type of the zbar function declared in zbar.h, so calls through
// the table are type-checked even though the address comes from dlsym.
#define ZORVAN_ZBAR_MEMBER(name) decltype(&zbar::zbar_##name) name = nullptr;
    ZORVAN_ZBAR_FUNCTIONS(ZORVAN_ZBAR_MEMBER)
#undef ZORVAN_ZBAR_MEMBER
};

// The library's functions; nullptr (logged once) when it cannot be opened.
const Zbar* zbarLibrary() {
    // Function-local static: the lambda runs once, even with concurrent callers, and a failed open
    // is not retried.
    static const Zbar* library = []() -> const Zbar* {
        // RTLD_NOW resolves the library's own dependencies at load, so a broken install fails
        // here. RTLD_LOCAL keeps its symbols out of global lookup. The handle stays open because
        // the table points into it.
        void* handle = dlopen("libzbar.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* reason = dlerror();
            fnd::log::error("QR codes cannot be read: %@",
                            std::string(reason ? reason : "no libzbar"));
            return nullptr;
        }
        // Static so that the returned pointer outlives the lambda.
        static Zbar table;
// Any missing symbol logs its own name and makes the whole library unavailable.
#define ZORVAN_ZBAR_RESOLVE(name)                                                      \
    table.name = reinterpret_cast<decltype(table.name)>(dlsym(handle, "zbar_" #name)); \
    if (!table.name) {                                                                 \
        fnd::log::error("QR codes cannot be read: libzbar lacks zbar_" #name);         \
        return nullptr;                                                                \
    }
        ZORVAN_ZBAR_FUNCTIONS(ZORVAN_ZBAR_RESOLVE)
#undef ZORVAN_ZBAR_RESOLVE
        return &table;
    }();
    return library;
}

#undef ZORVAN_ZBAR_FUNCTIONS

}  // namespace

std::vector<std::string> decodeQRTexts(const Image& picture) {
    std::vector<std::string> texts;
    const Zbar* z = zbarLibrary();
    if (!z) return texts;
    // A null or zero-sized upright image yields no texts.
    ImagePtr upright = picture.upright();
    if (!upright || upright->pixelWidth() <= 0 || upright->pixelHeight() <= 0) return texts;
    std::vector<std::uint8_t> grey = luminance(*upright);

    std::unique_ptr<zbar::zbar_image_scanner_t, void (*)(zbar::zbar_image_scanner_t*)> scanner(
        z->image_scanner_create(), z->image_scanner_destroy);
    // Turns off every symbology, then turns on only QR, so other barcodes are neither searched for
    // nor returned.
    z->image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    z->image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    std::unique_ptr<zbar::zbar_image_t, void (*)(zbar::zbar_image_t*)> image(z->image_create(),
                                                                             z->image_destroy);
    // Y800 is one 8-bit grey plane, row by row, which matches the layout luminance() produces.
    z->image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    z->image_set_size(image.get(), static_cast<unsigned>(upright->pixelWidth()),
                      static_cast<unsigned>(upright->pixelHeight()));
    // The buffer outlives the scan; zbar must not free it.
    z->image_set_data(image.get(), grey.data(), grey.size(), nullptr);
    // scan_image returns the number of symbols found; 0 or a negative error both end with no
    // texts.
    if (z->scan_image(scanner.get(), image.get()) <= 0) return texts;
    for (const zbar::zbar_symbol_t* symbol = z->image_first_symbol(image.get()); symbol;
         symbol = z->symbol_next(symbol)) {
        if (z->symbol_get_type(symbol) != zbar::ZBAR_QRCODE) continue;
        const char* data = z->symbol_get_data(symbol);
        const unsigned length = z->symbol_get_data_length(symbol);
        // Copies by length, so NUL bytes inside a code are kept; null data becomes an empty
        // string.
        texts.emplace_back(data ? std::string(data, length) : std::string());
    }
    return texts;
}

}  // namespace gfx
