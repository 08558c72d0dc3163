/*
 * A null image gives nullptr without calling the general helpers; any other image goes to their
 * rotate or 640-scaling function.
 */
#include "pictures/capture_picture_steps.h"

#include "general/general_deal_fun.h"

namespace zorvan {

gfx::ImagePtr capture_picture_steps::upright(const gfx::ImagePtr& image) {
    return image ? general_deal_fun::rotateImage(image) : nullptr;
}

gfx::ImagePtr capture_picture_steps::scaledTo640(const gfx::ImagePtr& image) {
    return image ? general_deal_fun::getImageFrom_image_640_with_big_len(image, 640) : nullptr;
}

}  // namespace zorvan
