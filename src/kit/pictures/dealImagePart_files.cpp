// Temporary picture files, one-picture archives, the backup flag and the loading overlay.
#include <sys/xattr.h>

#include "base/temporary_archive.h"
#include "base/zip_writer.h"
#include "fnd/file.h"
#include "fnd/log.h"
#include "fnd/sandbox.h"
#include "kit/general_deal_fun.h"
#include "kit/pictures/dealImagePart.h"
#include "kit/progress_slot.h"

namespace zorvan {

namespace {

constexpr const char* kFileScheme = "file://";
constexpr const char* kNoBackupAttribute = "user.com.apple.MobileBackup";

// The temporary folder's file of that name, "" for a name that is not a plain file name.
std::string temporaryFile(const std::string& name) {
    return fnd::file::isSafeName(name) ? fnd::Sandbox::tmpPath(name) : "";
}

}  // namespace

bool dealImagePart::do_not_backup_to_icloud(const std::string& fileUrl) {
    const std::string scheme = kFileScheme;
    if (fileUrl.rfind(scheme, 0) != 0) return false;
    std::string path = fileUrl.substr(scheme.size());
    if (path.empty() || path[0] != '/' || !fnd::file::exists(path)) return false;
    // The attribute's value is the single byte 1.
    const char flag = 1;
    if (setxattr(path.c_str(), kNoBackupAttribute, &flag, 1, 0) != 0) {
        fnd::log::warn("backup flag not set on %@", path);
        return false;
    }
    return true;
}

// Fails on an unsafe name, a null image or an empty JPEG encoding. Otherwise it returns whether
// the atomic write succeeded.
bool dealImagePart::write_to_file_path_with_image(const std::string& name,
                                                  const gfx::ImagePtr& image) {
    std::string path = temporaryFile(name);
    if (path.empty() || !image) return false;
    // Quality 1.0 asks for the highest JPEG quality, trading file size for fidelity.
    std::string jpeg = image->encodeJPEG(1.0f);
    return !jpeg.empty() && fnd::file::writeAtomic(path, jpeg);
}

gfx::ImagePtr dealImagePart::read_image_by_path(const std::string& name) {
    std::string path = temporaryFile(name);
    return path.empty() ? nullptr : gfx::Image::fromFile(path);
}

// Writes the picture as "<name>.jpg" in the temporary folder, then zips it into the reserved
// archive as the single entry "<name>_0.jpg". Returns whatever the archive gives back from finish,
// or "" when there is no image or no archive.
std::string dealImagePart::zip_img_file(const gfx::ImagePtr& image) {
    if (!image) return "";
    // The stamp's archive name is reserved, so two calls within a second never share files.
    auto archive = temporary_archive::unique(getPrefixDateScript());
    if (!archive) return "";
    const std::string& name = archive->name();
    std::string jpegPath = temporaryFile(name + ".jpg");
    bool ok = write_to_file_path_with_image(name + ".jpg", image);
    zip_writer writer;
    // Each step runs only if every earlier step succeeded, so a failed JPEG write never opens the
    // zip.
    ok = ok && writer.open(archive->writePath()) && writer.addFile(jpegPath, name + "_0.jpg");
    // close() comes before "&& ok" so the writer is closed even after a failure, and a failed
    // close still turns the result false.
    ok = writer.close() && ok;
    // The archive gets the combined outcome so it can settle the reserved name either way.
    return archive->finish(ok);
}

// These three overlay methods hand straight off to the shared helpers, so the loading overlay
// looks the same wherever they are used.
std::shared_ptr<ui::View> dealImagePart::showProgressView() {
    return general_deal_fun::showProgressView();
}

std::shared_ptr<ui::View> dealImagePart::getAlertView() {
    return progress_slot::overlay();
}

void dealImagePart::dismissProgressionAlter(std::shared_ptr<ui::View>& overlay) {
    general_deal_fun::dismissProgressionAlter(overlay);
}

}  // namespace zorvan
