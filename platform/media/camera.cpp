/*
 * Stands in for the camera with process-wide state behind one mutex. That state holds the scripted
 * devices, a FIFO of scripted pictures, the devices of the shots taken and a cursor into a
 * folder's pictures. When no devices are scripted, availability depends on whether an environment
 * variable names a folder. takePicture serves scripted pictures first, then walks the sorted
 * folder listing from the cursor.
 */
#include "media/camera.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

namespace media {

namespace fs = std::filesystem;

namespace {

struct CameraState {
    std::mutex mutex;
    std::optional<std::vector<CameraDevice>> devices;  // unset: the environment decides
    std::deque<gfx::ImagePtr> scripted;
    std::vector<CameraDevice> shots;
    std::size_t nextFile = 0;
};

CameraState& cameraState() {
    static CameraState s;
    return s;
}

std::string cameraFolder() {
    const char* env = std::getenv("ZORVAN_CAMERA");
    return env ? env : "";
}

std::vector<std::string> folderPictures() {
    std::vector<std::string> out;
    const std::string dir = cameraFolder();
    if (dir.empty()) return out;
    std::error_code ec;
    // An error opening or stepping the directory ends the listing, keeping what was found so far.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        // Symlinks are left out, and an entry whose type cannot be read is skipped.
        if (it->is_regular_file(typeError) && !it->is_symlink(typeError))
            out.push_back(it->path().string());
    }
    // Sorting the full paths gives the name order that shots follow.
    std::sort(out.begin(), out.end());
    return out;
}

bool availableLocked(CameraState& s, CameraDevice device) {
    if (s.devices)
        return std::find(s.devices->begin(), s.devices->end(), device) != s.devices->end();
    std::error_code ec;
    const std::string dir = cameraFolder();
    // Without scripted devices, the device asked for does not matter: both exist or neither does.
    return !dir.empty() && fs::is_directory(dir, ec);
}

}  // namespace

bool Camera::isCameraDeviceAvailable(CameraDevice device) {
    auto& s = cameraState();
    std::lock_guard lock(s.mutex);
    return availableLocked(s, device);
}

bool Camera::hasAnyCamera() {
    return isCameraDeviceAvailable(CameraDevice::Rear) ||
           isCameraDeviceAvailable(CameraDevice::Front);
}

void Camera::setAvailableDevices(std::vector<CameraDevice> devices) {
    auto& s = cameraState();
    std::lock_guard lock(s.mutex);
    s.devices = std::move(devices);
}

void Camera::reset() {
    auto& s = cameraState();
    std::lock_guard lock(s.mutex);
    s.devices.reset();
    s.scripted.clear();
    s.shots.clear();
    s.nextFile = 0;
}

void Camera::scriptShot(gfx::ImagePtr picture) {
    auto& s = cameraState();
    std::lock_guard lock(s.mutex);
    s.scripted.push_back(std::move(picture));
}

gfx::ImagePtr Camera::takePicture(CameraDevice device) {
    auto& s = cameraState();
    std::unique_lock lock(s.mutex);
    if (!availableLocked(s, device)) return nullptr;
    if (!s.scripted.empty()) {
        auto picture = std::move(s.scripted.front());
        s.scripted.pop_front();
        s.shots.push_back(device);
        return picture;
    }
    const std::size_t index = s.nextFile;
    // The lock is released while the folder is listed and decoded, so slow file work does not
    // block other callers.
    lock.unlock();
    // Files that do not decode are skipped, as a real camera never hands one over.
    const auto files = folderPictures();
    // The search starts at the cursor and wraps around. For example, with 3 files and a cursor of
    // 2 it tries files 2, 0 and 1. If file 2 decodes, the cursor becomes 0.
    for (std::size_t i = 0; i < files.size(); ++i) {
        auto picture = gfx::Image::fromFile(files[(index + i) % files.size()]);
        if (!picture) continue;
        lock.lock();
        s.nextFile = (index + i + 1) % files.size();
        s.shots.push_back(device);
        return picture;
    }
    return nullptr;
}

std::vector<CameraDevice> Camera::shots() {
    auto& s = cameraState();
    std::lock_guard lock(s.mutex);
    return s.shots;
}

}  // namespace media
