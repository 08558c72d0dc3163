#pragma once

#include <string>
#include <vector>

#include "gfx/image.h"

namespace media {

// Numbered as on the phone platform.
enum class CameraDevice : int { Rear = 0, Front = 1 };

// The camera's stand-in. Which cameras exist is settable: by default both exist when
// $ZORVAN_CAMERA names a folder and none otherwise. A shot is the next scripted picture, else
// the next picture of the $ZORVAN_CAMERA folder (in name order, starting over at the end), else
// nothing. Each shot records the device it was taken with. Safe on any thread.
class Camera {
  public:
    static bool isCameraDeviceAvailable(CameraDevice device);
    static bool hasAnyCamera();
    static void setAvailableDevices(std::vector<CameraDevice> devices);
    // Back to the environment's defaults: no scripted shots, nothing recorded.
    static void reset();

    static void scriptShot(gfx::ImagePtr picture);
    // nullptr when the device does not exist or there is nothing to shoot.
    static gfx::ImagePtr takePicture(CameraDevice device);
    // The devices of the shots taken, oldest first.
    static std::vector<CameraDevice> shots();
};

}  // namespace media
