// General helpers: pictures looked up by name, rescaled, and zipped for upload.
#include <algorithm>

#include "fnd/bundle.h"
#include "fnd/file.h"
#include "fnd/format.h"
#include "fnd/log.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"
#include "general/general_fun.h"
#include "general/temporary_archive.h"
#include "general/zip_writer.h"
#include "gfx/context.h"
#include "pictures/dealImagePart.h"

namespace zorvan {

namespace {

// Documents subfolder holding downloaded pictures; they are looked up before the app bundle.
constexpr const char* kPictureFolder = "near_collision_img_support_dir";
// JPEG encodings of this many bytes or fewer are left out of the zip; a null picture encodes as an
// empty string and is left out too.
constexpr std::size_t kSmallestPicture = 1000;

std::string downloadedPath(const std::string& name) {
    return fnd::file::join(fnd::Sandbox::documentsPath(kPictureFolder), name);
}

// Bundled pictures are looked up under the "images" resource folder.
bool inBundle(const std::string& name) {
    return fnd::Bundle::main().pathForResource(fnd::file::join("images", name)).has_value();
}

// The other ending a picture may have been stored under, "" for neither "jpg" nor "png".
std::string swappedEnding(const std::string& name) {
    // For example "a.jpg" gives "a.png"; the check has no dot, so "ajpg" gives "apng".
    if (fnd::str::hasSuffix(name, "jpg")) return name.substr(0, name.size() - 3) + "png";
    if (fnd::str::hasSuffix(name, "png")) return name.substr(0, name.size() - 3) + "jpg";
    return "";
}

// Names failing isSafeName are refused before any path is built from them.
bool exists(const std::string& name) {
    if (!fnd::file::isSafeName(name)) return false;
    return fnd::file::exists(downloadedPath(name)) || inBundle(name);
}

// The downloaded copy wins; if it exists but fails to decode, the bundle copy is used instead.
gfx::ImagePtr load(const std::string& name) {
    if (!fnd::file::isSafeName(name)) return nullptr;
    std::string path = downloadedPath(name);
    if (fnd::file::exists(path)) {
        if (auto image = gfx::Image::fromFile(path)) return image;
    }
    return inBundle(name) ? dealImagePart::imageNamed(name) : nullptr;
}

// Returns nullptr for a null picture or when the drawing context cannot be made.
gfx::ImagePtr drawnInto(const gfx::ImagePtr& image, gfx::Size size, const gfx::Rect& at) {
    if (!image) return nullptr;
    gfx::Context context(size, 1, false);
    if (!context.isValid()) return nullptr;
    context.drawImage(image, at);
    return context.makeImage();
}

// For example 2000x1000 with limit 960 gives 960x480; a picture already within the limit is
// redrawn at its own size.
gfx::ImagePtr longestSideAtMost(const gfx::ImagePtr& image, float limit) {
    if (!image) return nullptr;
    gfx::Size s = image->size();
    if (s.width > limit || s.height > limit) {
        s = s.width > s.height ? gfx::Size(limit, s.height * limit / s.width)
                               : gfx::Size(s.width * limit / s.height, limit);
    }
    return drawnInto(image, s, {0, 0, s.width, s.height});
}

}  // namespace

// Tries the name as given, then the same name with the other of the jpg/png endings.
bool general_fun::_is_file_exist(const std::string& name) {
    if (exists(name)) return true;
    std::string other = swappedEnding(name);
    return !other.empty() && exists(other);
}

gfx::ImagePtr general_fun::get_img_by_key(const std::string& name) {
    if (auto image = load(name)) return image;
    std::string other = swappedEnding(name);
    return other.empty() ? nullptr : load(other);
}

// Fills the whole target, keeping the aspect ratio and cropping the overflow equally on both
// sides. For example, 100x50 into 200x200 gives fitHeight 100, so the picture is drawn 400x200 at
// (-100, 0). The empty-size check keeps w from being zero in the division.
gfx::ImagePtr general_fun::fill_img_in_center_size(const gfx::ImagePtr& image, gfx::Size size) {
    if (!image || image->size().isEmpty()) return nullptr;
    float w = image->size().width, h = image->size().height;
    float W = size.width, H = size.height;
    float fitHeight = W * h / w;
    gfx::Size drawn = H > fitHeight ? gfx::Size(W * (H / fitHeight), H) : gfx::Size(W, fitHeight);
    return drawnInto(image, size,
                     {(W - drawn.width) / 2, (H - drawn.height) / 2, drawn.width, drawn.height});
}

// The longest side is limited to 960.
gfx::ImagePtr general_fun::fill_size_img_with_640(const gfx::ImagePtr& image) {
    return longestSideAtMost(image, 960);
}

gfx::ImagePtr general_fun::fill_size_img_with_240(const gfx::ImagePtr& image) {
    return longestSideAtMost(image, 240);
}

// Stretches the picture to exactly the given size, whatever its aspect ratio.
gfx::ImagePtr general_fun::get_img_from_size_with_img(gfx::Size size, const gfx::ImagePtr& image) {
    return drawnInto(image, size, {0, 0, size.width, size.height});
}

// Entries are named by stamp plus the picture's index, so picture 2 becomes "<stamp>2.jpg". A
// skipped index leaves a gap in the names, and skipped, when given, lists those indices.
std::string general_fun::zip_img_file_with_image(const std::vector<gfx::ImagePtr>& images,
                                                 std::vector<std::size_t>* skipped) {
    if (skipped) skipped->clear();
    std::string stamp = dealImagePart::getPrefixDateScript();
    auto archive = temporary_archive::unique(stamp);
    if (!archive) return "";
    zip_writer writer;
    bool ok = writer.open(archive->writePath());
    // The JPEG bytes go straight into the archive: no picture file is left behind.
    for (std::size_t i = 0; ok && i < images.size(); ++i) {
        std::string jpeg = images[i] ? images[i]->encodeJPEG(0.95f) : std::string();
        if (jpeg.size() <= kSmallestPicture) {
            fnd::log::warn("zip: picture %d left out (%d bytes)", i, jpeg.size());
            if (skipped) skipped->push_back(i);
            continue;
        }
        ok = writer.addData(jpeg, fnd::format("%@%d.jpg", stamp, i));
    }
    // close runs even after a failed add, and the result is ok only when every step succeeded.
    ok = writer.close() && ok;
    return archive->finish(ok);
}

}  // namespace zorvan
