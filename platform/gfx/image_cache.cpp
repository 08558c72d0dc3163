// The process cache of named bundle pictures (Image::named).
#include <atomic>
#include <map>
#include <mutex>

#include "fnd/bundle.h"
#include "fnd/file.h"
#include "gfx/image.h"

namespace gfx {

namespace {

struct NamedCache {
    std::mutex mutex;
    std::map<std::string, ImagePtr> images;  // key: bundle folder, scale and name
};

NamedCache& cache() {
    static NamedCache c;
    return c;
}

std::atomic<float> gScreenScale{2.0f};

// Candidate files for a name, best first: the @2x file first on a 2x screen.
std::vector<std::pair<std::string, float>> candidates(const std::string& name, float scale) {
    std::string stem = name, ext = "png";
    auto dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        stem = name.substr(0, dot);
        ext = name.substr(dot + 1);
    }
    bool explicit2x = stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@2x") == 0;
    if (explicit2x) return {{stem + "." + ext, 2.0f}};
    std::pair<std::string, float> one{stem + "." + ext, 1.0f}, two{stem + "@2x." + ext, 2.0f};
    if (scale >= 2) return {two, one};
    return {one, two};
}

}  // namespace

void Image::setScreenScale(float scale) {
    gScreenScale = scale > 0 ? scale : 1.0f;
}
float Image::screenScale() {
    return gScreenScale;
}

ImagePtr Image::named(const std::string& name) {
    // Names come from code and from outside (web pages, settings): keep them inside images/.
    if (!fnd::file::isSafeName(name)) return nullptr;
    std::string folder = fnd::file::join(fnd::Bundle::main().path(), "images");
    float scale = screenScale();
    std::string key = folder + "\n" + std::to_string(scale) + "\n" + name;
    NamedCache& c = cache();
    {
        std::lock_guard lock(c.mutex);
        auto it = c.images.find(key);
        if (it != c.images.end()) return it->second;
    }
    ImagePtr image;
    for (const auto& [file, fileScale] : candidates(name, scale)) {
        std::string path = fnd::file::join(folder, file);
        if (!fnd::file::exists(path)) continue;
        DecodeOptions options;
        options.scale = fileScale;
        image = fromFile(path, options);
        if (image) break;
    }
    if (!image) return nullptr;  // misses are not cached: the file may appear later
    std::lock_guard lock(c.mutex);
    return c.images.emplace(key, image).first->second;
}

void Image::clearNamedCache() {
    NamedCache& c = cache();
    std::lock_guard lock(c.mutex);
    c.images.clear();
}

}  // namespace gfx
