/*
 * Takes single pictures for QR scanning and decodes the QR texts in each one.
 */
#include "share/qrcode_camera_frames.h"

#include "gfx/qr_decode.h"
#include "media/camera.h"

namespace zorvan::qrcode_camera_frames {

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
    // When no picture is taken, texts is left as the Frame default.
    if (frame.picture) frame.texts = gfx::decodeQRTexts(*frame.picture);
    return frame;
}

}  // namespace zorvan::qrcode_camera_frames
