// General helpers: pictures looked up by name, rescaled, and zipped for upload.
#include <algorithm>

#include "base/temporary_archive.h"
#include "base/zip_writer.h"
#include "fnd/bundle.h"
#include "fnd/file.h"
#include "fnd/format.h"
#include "fnd/log.h"
#include "fnd/sandbox.h"
#include "kit/general_fun.h"
#include "kit/picture_tools.h"
#include "kit/pictures/dealImagePart.h"

namespace zorvan {

namespace {

// Documents subfolder where stored pictures are looked for before the bundle.
constexpr const char* kPictureFolder = "near_collision_img_support_dir";
// JPEG encodings of this many bytes or fewer are left out of the zip. A null picture encodes to
// zero bytes, so it always falls under this limit.
constexpr std::size_t kSmallestStoredPicture = 1000;

bool inBundle(const std::string& name) {
    return fnd::Bundle::main().pathForResource(fnd::file::join("images", name)).has_value();
}

// An unsafe name gives an empty path, and the check stops there before the bundle is asked.
// Otherwise it is true when the file is stored in the folder or shipped under images/ in the
// bundle.
bool exists(const std::string& name) {
    std::string path = picture_tools::storedPath(kPictureFolder, name);
    return !path.empty() && (fnd::file::exists(path) || inBundle(name));
}

// A stored picture wins over a bundled one of the same name. An unsafe name gives null without
// touching either place.
gfx::ImagePtr load(const std::string& name) {
    if (!fnd::file::isSafeName(name)) return nullptr;
    if (auto image = picture_tools::stored(kPictureFolder, name)) return image;
    return inBundle(name) ? dealImagePart::imageNamed(name) : nullptr;
}

// Only shrinks: a picture wider or taller than the limit is scaled so its longer side equals the
// limit, and a smaller one is redrawn at its own size. Example: 1920×1080 with limit 960 becomes
// 960×540.
gfx::ImagePtr longestSideAtMost(const gfx::ImagePtr& image, float limit) {
    if (!image) return nullptr;
    gfx::Size s = image->size();
    if (s.width > limit || s.height > limit) return picture_tools::withLongerSide(image, limit);
    return picture_tools::drawnInto(image, s, {0, 0, s.width, s.height});
}

}  // namespace

// Tries the name as given, then with jpg and png swapped, so "a.png" counts as present when only
// "a.jpg" exists.
bool general_fun::_is_file_exist(const std::string& name) {
    return picture_tools::withEitherEnding(name, exists);
}

gfx::ImagePtr general_fun::get_img_by_key(const std::string& name) {
    return picture_tools::withEitherEnding(name, load);
}

gfx::ImagePtr general_fun::fill_img_in_center_size(const gfx::ImagePtr& image, gfx::Size size) {
    return picture_tools::covering(image, size);
}

// The longer side is capped at 960.
gfx::ImagePtr general_fun::fill_size_img_with_640(const gfx::ImagePtr& image) {
    return longestSideAtMost(image, 960);
}

gfx::ImagePtr general_fun::fill_size_img_with_240(const gfx::ImagePtr& image) {
    return longestSideAtMost(image, 240);
}

// The picture is stretched over the whole size, so its proportions are not kept.
gfx::ImagePtr general_fun::get_img_from_size_with_img(gfx::Size size, const gfx::ImagePtr& image) {
    return picture_tools::drawnInto(image, size, {0, 0, size.width, size.height});
}

// Writes each usable picture into a fresh temporary archive as <stamp><index>.jpg and returns what
// finish gives. Indexes follow the input, so pictures left out leave gaps and are listed in
// skipped, which is cleared first.
std::string general_fun::zip_img_file_with_image(const std::vector<gfx::ImagePtr>& images,
                                                 std::vector<std::size_t>* skipped) {
    if (skipped) skipped->clear();
    std::string stamp = dealImagePart::getPrefixDateScript();
    auto archive = temporary_archive::unique(stamp);
    // When no archive can be made, nothing is written and skipped stays empty.
    if (!archive) return "";
    zip_writer writer;
    bool ok = writer.open(archive->writePath());
    // The JPEG bytes go straight into the archive: no picture file is left behind.
    for (std::size_t i = 0; ok && i < images.size(); ++i) {
        std::string jpeg = images[i] ? images[i]->encodeJPEG(0.95f) : std::string();
        if (jpeg.size() <= kSmallestStoredPicture) {
            fnd::log::warn("zip: picture %d left out (%d bytes)", i, jpeg.size());
            if (skipped) skipped->push_back(i);
            continue;
        }
        ok = writer.addData(jpeg, fnd::format("%@%d.jpg", stamp, i));
    }
    // The writer is closed even after a failed write, and success needs both the writes and the
    // close.
    ok = writer.close() && ok;
    return archive->finish(ok);
}

}  // namespace zorvan
