#pragma once

#include <string>
#include <vector>

#include "gfx/image.h"

namespace media {

// The photo library's stand-in: a folder of pictures. Each sub-folder is an album named after
// it; pictures lying in the folder itself form the saved-photos album. The folder is
// $ZORVAN_PHOTOS, else "Photos" in the sandbox's home; tests point it elsewhere. Only files
// that decode are listed, in name order; nothing is cached, so a test may fill the folder at
// any time. Safe on any thread.
class PhotoLibrary {
  public:
    struct Album {
        std::string name;
        bool saved = false;               // the saved-photos album
        std::vector<std::string> photos;  // full paths
    };

    static constexpr const char* kSavedAlbumName = "相机胶卷";

    static std::string folder();
    // Empty goes back to the environment's or the sandbox's folder.
    static void setFolder(const std::string& path);

    // The saved-photos album first (when it holds anything), then the others by name.
    static std::vector<Album> albums();
    static Album savedPhotosAlbum();

    // The picture as the library hands it over: full size, the file's EXIF orientation kept,
    // its pixels decoded only when first used (a consumer that needs less asks the picture for
    // a reduced copy). nullptr when the file is gone or its header does not read.
    static gfx::ImagePtr picture(const std::string& path);
    // A small copy for a thumbnail grid, decoded at the strongest reduction that still covers
    // `side` pixels; orientation kept.
    static gfx::ImagePtr thumbnail(const std::string& path, int side);

    // Adds the picture to the saved-photos album as a new PNG file (an existing file is never
    // overwritten) and returns its path; "" when there is no picture or the file cannot be
    // written.
    static std::string saveToSavedPhotosAlbum(const gfx::ImagePtr& image);
};

}  // namespace media
