#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "gfx/context.h"
#include "gfx/image.h"

// The picture generators' shared output: where pictures go and how many could not be written.
namespace zorvan::tools {

struct PictureOutput {
    std::string folder;
    int failures = 0;
};

inline PictureOutput& pictureOutput() {
    static PictureOutput output;
    return output;
}

// Draws a picture of the point size at 2x and writes "<name>@2x.png" into the output folder.
inline void drawPicture(const std::string& name, gfx::Size size,
                        const std::function<void(gfx::Context&)>& body) {
    gfx::Context c(size, 2, false);
    body(c);
    auto image = c.makeImage();
    std::string path = pictureOutput().folder + "/" + name + "@2x.png";
    if (!image || !image->writePNG(path)) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        ++pictureOutput().failures;
    }
}

// The program's exit status: 1 when any picture could not be written.
inline int pictureExitStatus() { return pictureOutput().failures == 0 ? 0 : 1; }

}  // namespace zorvan::tools
