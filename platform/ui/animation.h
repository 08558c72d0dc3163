#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "gfx/affine_transform.h"
#include "gfx/color.h"
#include "gfx/geometry.h"
#include "ui/flags.h"

namespace ui {

// A value an animation moves between.
using AnimationValue =
    std::variant<float, gfx::Point, gfx::Size, gfx::Rect, gfx::AffineTransform, gfx::Color>;

// Pacing of an animation: linear, or a cubic curve easing in, out or both.
enum class TimingFunction { Linear, EaseIn, EaseOut, EaseInEaseOut, Default };

// Progress (0–1) after the pacing curve, for linear progress t (0–1).
float evaluateTiming(TimingFunction function, float t);
// The value at t (0–1) between two values of the same kind; transforms move through their
// translation, rotation and scale. Values of different kinds jump at the end.
AnimationValue interpolate(const AnimationValue& from, const AnimationValue& to, float t);
// from + by, for the kinds that add (numbers, points, sizes, rectangles, transforms concatenate).
AnimationValue addValues(const AnimationValue& from, const AnimationValue& by);

// A transform split into scale, then rotation (radians), then translation.
struct TransformParts {
    float tx = 0, ty = 0, sx = 1, sy = 1, angle = 0;
};
TransformParts decomposeTransform(const gfx::AffineTransform& transform);
gfx::AffineTransform composeTransform(const TransformParts& parts);

class Animation;

// Told when a keyed layer animation starts and stops (finished is false when it was removed or
// replaced before its end).
class AnimationDelegate {
  public:
    virtual ~AnimationDelegate() = default;
    virtual void animationDidStart(const Animation&) {}
    virtual void animationDidStop_finished(const Animation&, bool) {}
};

// A keyed animation of one layer property, added with Layer::addAnimation. Key paths:
// "position" (and ".x", ".y"), "bounds", "bounds.size", "opacity", "backgroundColor",
// "cornerRadius", "transform", "transform.rotation" / "transform.rotation.z",
// "transform.scale" (and ".x", ".y"), "transform.translation" (and ".x", ".y").
// Missing from/to values are taken from the layer's model value when the animation is added.
class Animation {
  public:
    static constexpr float kRepeatForever = std::numeric_limits<float>::infinity();

    std::string keyPath;
    std::optional<AnimationValue> fromValue;
    std::optional<AnimationValue> toValue;
    std::optional<AnimationValue> byValue;
    // Key frames: values at keyTimes (0–1, evenly spread when empty); used when not empty.
    std::vector<AnimationValue> values;
    std::vector<float> keyTimes;

    double duration = 0.25;  // one pass, seconds
    double beginTime = 0;    // absolute clock time; 0 starts it when added
    float repeatCount = 0;   // passes (0 counts as 1); kRepeatForever never ends
    bool autoreverses = false;
    bool removedOnCompletion = true;
    // Keep showing the end value after the end (only while the animation stays on the layer).
    bool fillsForwards = false;
    TimingFunction timingFunction = TimingFunction::Linear;

    std::weak_ptr<AnimationDelegate> delegate;
    std::function<void(const Animation&, bool finished)> didStop;

    static Animation basic(std::string keyPath, std::optional<AnimationValue> from,
                           std::optional<AnimationValue> to, double duration);

    // Time from begin to end: passes × duration, twice that when reversing; infinite when
    // repeating for ever.
    double activeDuration() const;
    // The value `elapsed` seconds after the begin; nullopt when the animation shows nothing
    // then (after the end without filling forwards). `from`/`to` resolved at add time.
    std::optional<AnimationValue> valueAt(double elapsed, const AnimationValue& from,
                                          const AnimationValue& to) const;
};

// Options of View::animate, numbered as on the phone platform.
enum class AnimationOption : std::uint32_t {
    None = 0,
    LayoutSubviews = 1u << 0,
    AllowUserInteraction = 1u << 1,
    BeginFromCurrentState = 1u << 2,
    Repeat = 1u << 3,
    Autoreverse = 1u << 4,
    OverrideInheritedDuration = 1u << 5,
    OverrideInheritedCurve = 1u << 6,
    CurveEaseInOut = 0u << 16,
    CurveEaseIn = 1u << 16,
    CurveEaseOut = 2u << 16,
    CurveLinear = 3u << 16,
};
UI_FLAGS(AnimationOption)

// The pacing curve an option set names.
TimingFunction timingOf(AnimationOption options);

}  // namespace ui
