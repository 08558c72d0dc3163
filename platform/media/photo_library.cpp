/*
 * Lists and saves pictures by scanning a folder on disk each time it is asked, with no cache.
 * folder() takes the path from a runtime override, then an environment variable, then a Photos
 * folder in the sandbox home. savedPhotosAlbum() and albums() scan through picturesIn(). Saving
 * writes a new numbered PNG into that same folder, creating it when needed.
 */
#include "media/photo_library.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "fnd/sandbox.h"

namespace media {

namespace fs = std::filesystem;

namespace {

std::mutex& folderMutex() {
    static std::mutex m;
    return m;
}

std::string& folderOverride() {
    static std::string path;
    return path;
}

// A picture is listed only when it decodes; the reduced decode keeps the check cheap.
bool decodes(const std::string& path) {
    gfx::DecodeOptions options;
    // A 1x1 minimum asks for the strongest reduction, so even a large file is checked cheaply.
    options.minimumPixelSize = gfx::Size{1, 1};
    return gfx::Image::fromFile(path, options) != nullptr;
}

std::vector<std::string> picturesIn(const fs::path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    // A folder that cannot be opened, or an error mid-scan, ends the scan with what was found so
    // far instead of throwing.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        // Links are skipped even when they point at regular files, so a link is never listed.
        if (!it->is_regular_file(typeError) || it->is_symlink(typeError)) continue;
        const std::string path = it->path().string();
        if (decodes(path)) out.push_back(path);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

std::string PhotoLibrary::folder() {
    {
        std::lock_guard lock(folderMutex());
        // The returned string is copied while the lock is still held.
        if (!folderOverride().empty()) return folderOverride();
    }
    if (const char* env = std::getenv("ZORVAN_PHOTOS"); env && *env) return env;
    return (fs::path(fnd::Sandbox::home()) / "Photos").string();
}

void PhotoLibrary::setFolder(const std::string& path) {
    std::lock_guard lock(folderMutex());
    folderOverride() = path;
}

PhotoLibrary::Album PhotoLibrary::savedPhotosAlbum() {
    Album album;
    album.name = kSavedAlbumName;
    album.saved = true;
    album.photos = picturesIn(folder());
    return album;
}

std::vector<PhotoLibrary::Album> PhotoLibrary::albums() {
    std::vector<Album> out;
    // An empty saved album is left out, so a folder with no loose pictures yields only its
    // sub-folder albums.
    if (auto saved = savedPhotosAlbum(); !saved.photos.empty()) out.push_back(std::move(saved));
    std::vector<fs::path> dirs;
    std::error_code ec;
    for (fs::directory_iterator it(folder(), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_directory(typeError) && !it->is_symlink(typeError)) dirs.push_back(it->path());
    }
    std::sort(dirs.begin(), dirs.end());
    for (const auto& dir : dirs) {
        Album album;
        album.name = dir.filename().string();
        album.photos = picturesIn(dir);
        out.push_back(std::move(album));
    }
    return out;
}

gfx::ImagePtr PhotoLibrary::picture(const std::string& path) {
    return gfx::Image::deferredFromFile(path);
}

gfx::ImagePtr PhotoLibrary::thumbnail(const std::string& path, int side) {
    gfx::DecodeOptions options;
    options.minimumPixelSize = gfx::Size{float(side), float(side)};
    return gfx::Image::fromFile(path, options);
}

std::string PhotoLibrary::saveToSavedPhotosAlbum(const gfx::ImagePtr& image) {
    if (!image) return {};
    const fs::path dir = folder();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return {};
    // One saver at a time, so two saves never pick the same free name.
    static std::mutex saving;
    std::lock_guard lock(saving);
    // Tries IMG_0001.png, IMG_0002.png and onward, taking the first name with nothing at it;
    // symlink_status does not follow links, so a dangling link also counts as taken.
    for (int n = 1; n < 100000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.png", n);
        const fs::path path = dir / name;
        std::error_code existsError;
        if (fs::exists(fs::symlink_status(path, existsError))) continue;
        if (image->writePNG(path.string())) return path.string();
        // A failed write removes any partial file and gives up rather than trying the next name.
        fs::remove(path, existsError);
        return {};
    }
    return {};
}

}  // namespace media
