#include "kit/share/qrcode_camera_frames.h"

#include <algorithm>

#include "gfx/qr_decode.h"
#include "media/camera.h"

namespace zorvan::qrcode_camera_frames {

namespace {

// Frames are read ten times a second on the main thread: a photo-sized frame is read at this
// long side, which still resolves any code that fills a fair part of the square.
constexpr int kReadSide = 1280;

gfx::ImagePtr forReading(const gfx::ImagePtr& picture) {
    const int w = picture->pixelWidth();
    const int h = picture->pixelHeight();
    const int longSide = std::max(w, h);
    if (longSide <= kReadSide) return picture;
    const float k = static_cast<float>(kReadSide) / static_cast<float>(longSide);
    auto upright = picture->upright();
    return upright->resized(
        std::max(1, static_cast<int>(static_cast<float>(upright->pixelWidth()) * k)),
        std::max(1, static_cast<int>(static_cast<float>(upright->pixelHeight()) * k)));
}

}  // namespace

bool available() {
    return media::Camera::hasAnyCamera();
}

Frame next() {
    Frame frame;
    const media::CameraDevice device =
        media::Camera::isCameraDeviceAvailable(media::CameraDevice::Rear)
            ? media::CameraDevice::Rear
            : media::CameraDevice::Front;
    frame.picture = media::Camera::takePicture(device);
    if (frame.picture) frame.texts = gfx::decodeQRTexts(*forReading(frame.picture));
    return frame;
}

}  // namespace zorvan::qrcode_camera_frames
