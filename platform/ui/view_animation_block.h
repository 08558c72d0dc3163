#pragma once

#include <functional>
#include <memory>

#include "ui/animation.h"

namespace ui {

class Layer;

// One View::animate call while its animations closure runs: the changes of model values that
// the views' layers report become animations of this block, and the block's completion runs
// once when the last of them has stopped. Main thread only.
class ViewAnimationBlock {
  public:
    static void run(double duration, double delay, AnimationOption options,
                    const std::function<void()>& animations,
                    std::function<void(bool finished)> completion);
    // The innermost open block, or nullptr (also while animations are disabled).
    static ViewAnimationBlock* current();
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();
    static void performWithoutAnimation(const std::function<void()>& changes);

    // Whether changes in this block animate (a block of no duration changes at once).
    bool animates() const { return duration_ > 0; }
    // A layer's model value for the key path changes from `from` to `to`.
    void record(Layer& layer, const char* keyPath, const AnimationValue& from,
                const AnimationValue& to);

    struct Group;

  private:
    ViewAnimationBlock(double duration, double delay, AnimationOption options,
                       std::shared_ptr<Group> group);

    double duration_;
    double delay_;
    AnimationOption options_;
    std::shared_ptr<Group> group_;
};

}  // namespace ui
