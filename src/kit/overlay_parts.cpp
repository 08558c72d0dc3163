/*
 * Rectangle helper and a repeating spin animation for the overlays.
 */
#include "kit/overlay_parts.h"

#include <cmath>
#include <utility>

#include "ui/animation.h"
#include "ui/view.h"

namespace zorvan {

gfx::Rect overlay_parts::centred(gfx::Point centre, float width, float height) {
    return {centre.x - width / 2, centre.y - height / 2, width, height};
}

void overlay_parts::addTurning(ui::View& view) {
    // No start value is given, so each 2-second pass rotates from the layer's current angle to
    // minus one full turn.
    auto turn = ui::Animation::basic("transform.rotation.z", std::nullopt,
                                     ui::AnimationValue(float(-2 * M_PI)), kPassSeconds);
    turn.beginTime = 0;
    turn.repeatCount = kPasses;
    view.layer().addAnimation(std::move(turn), kAnimationKey);
}

}  // namespace zorvan
