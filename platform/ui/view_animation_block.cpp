#include "ui/view_animation_block.h"

#include <vector>

#include "fnd/clock.h"
#include "fnd/run_loop.h"
#include "ui/layer.h"

namespace ui {

// The animations of one block share a completion that runs once, when the last has stopped:
// finished unless one of them was removed or replaced early.
struct ViewAnimationBlock::Group {
    std::function<void(bool)> completion;
    int remaining = 0;
    bool cancelled = false;
    bool open = true;
    bool done = false;

    void finish(bool post) {
        if (done || open || remaining > 0) return;
        done = true;
        auto call = [completion = std::move(completion), finished = !cancelled] {
            if (completion) completion(finished);
        };
        if (post)
            fnd::RunLoop::main().post(std::move(call));
        else
            call();
    }
    void memberStopped(bool finished) {
        --remaining;
        if (!finished) cancelled = true;
        // A natural end runs the completion at that clock time; an early stop reports later,
        // outside the code that removed the animation.
        finish(!finished);
    }
};

namespace {
std::vector<ViewAnimationBlock*>& openBlocks() {
    thread_local std::vector<ViewAnimationBlock*> blocks;
    return blocks;
}
int& disabledDepth() {
    thread_local int depth = 0;
    return depth;
}
}  // namespace

ViewAnimationBlock::ViewAnimationBlock(double duration, double delay, AnimationOption options,
                                       std::shared_ptr<Group> group)
    : duration_(duration), delay_(delay), options_(options), group_(std::move(group)) {}

void ViewAnimationBlock::run(double duration, double delay, AnimationOption options,
                             const std::function<void()>& animations,
                             std::function<void(bool)> completion) {
    auto group = std::make_shared<Group>();
    group->completion = std::move(completion);
    ViewAnimationBlock block(duration < 0 ? 0 : duration, delay < 0 ? 0 : delay, options, group);
    openBlocks().push_back(&block);
    if (animations) animations();
    openBlocks().pop_back();
    group->open = false;
    // Nothing animated (or everything already stopped): report on the next turn of the loop.
    group->finish(true);
}

ViewAnimationBlock* ViewAnimationBlock::current() {
    if (disabledDepth() > 0 || openBlocks().empty()) return nullptr;
    return openBlocks().back();
}

void ViewAnimationBlock::setAnimationsEnabled(bool enabled) {
    disabledDepth() = enabled ? 0 : 1;
}

bool ViewAnimationBlock::areAnimationsEnabled() {
    return disabledDepth() == 0;
}

void ViewAnimationBlock::performWithoutAnimation(const std::function<void()>& changes) {
    ++disabledDepth();
    if (changes) changes();
    --disabledDepth();
}

void ViewAnimationBlock::record(Layer& layer, const char* keyPath, const AnimationValue& from,
                                const AnimationValue& to) {
    // A second change of the same value in one block moves the target of its animation.
    for (auto& running : layer.running_) {
        if (running.key == keyPath && running.blockTag == group_.get()) {
            running.to = to;
            return;
        }
    }
    Layer::Running running;
    Animation& animation = running.animation;
    animation.keyPath = keyPath;
    animation.fromValue = has(options_, AnimationOption::BeginFromCurrentState)
                              ? layer.presentationValue(keyPath).value_or(from)
                              : from;
    animation.toValue = to;
    animation.duration = duration_;
    animation.beginTime = fnd::Clock::nowSeconds() + delay_;
    animation.repeatCount = has(options_, AnimationOption::Repeat) ? Animation::kRepeatForever : 0;
    animation.autoreverses = has(options_, AnimationOption::Autoreverse);
    animation.timingFunction = timingOf(options_);
    // The animations hold their group; it lives until the last has stopped.
    animation.didStop = [group = group_](const Animation&, bool finished) {
        group->memberStopped(finished);
    };
    ++group_->remaining;
    running.key = keyPath;
    running.blocksInteraction = !has(options_, AnimationOption::AllowUserInteraction);
    running.fillsBackwards = delay_ > 0;
    running.blockTag = group_.get();
    layer.addRunning(std::move(running));
}

}  // namespace ui
