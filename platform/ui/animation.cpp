/*
 * Evaluates keyed animations: pacing curves turn linear progress into eased progress, and variant
 * visitors interpolate or add the supported value kinds. Animation::valueAt turns elapsed time
 * into progress within the current pass. It folds in repeats and reversal, eases the result, and
 * then either interpolates between the resolved from/to pair or walks the key-frame list.
 * Transforms are interpolated through their decomposed parts, and timingOf reads the curve bits of
 * an option set.
 */
#include "ui/animation.h"

#include <algorithm>

namespace ui {

namespace {

// A cubic Bézier pacing curve through (0,0), (x1,y1), (x2,y2), (1,1).
float bezier(float x1, float y1, float x2, float y2, float x) {
    // Evaluates one coordinate of the curve at parameter s; the fixed end points 0 and 1
    // contribute only the s³ term.
    auto curve = [](float p1, float p2, float s) {
        float u = 1 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    // x(s) is monotonic for these curves: bisect for the parameter, then read y.
    float lo = 0, hi = 1, s = x;
    // Thirty halvings narrow the parameter to within 2^-30 of the one whose x matches, which is
    // finer than float precision.
    for (int i = 0; i < 30; ++i) {
        s = (lo + hi) / 2;
        if (curve(x1, x2, s) < x)
            lo = s;
        else
            hi = s;
    }
    // Uses the last midpoint, so the result is within one bisection step of the exact answer.
    return curve(y1, y2, s);
}

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Visitor for interpolate: matching kinds blend component by component at t, and t is not clamped
// here, so values outside 0–1 extrapolate.
struct Lerp {
    float t;
    AnimationValue operator()(float a, float b) const { return lerp(a, b, t); }
    AnimationValue operator()(gfx::Point a, gfx::Point b) const {
        return gfx::Point(lerp(a.x, b.x, t), lerp(a.y, b.y, t));
    }
    AnimationValue operator()(gfx::Size a, gfx::Size b) const {
        return gfx::Size(lerp(a.width, b.width, t), lerp(a.height, b.height, t));
    }
    AnimationValue operator()(const gfx::Rect& a, const gfx::Rect& b) const {
        return gfx::Rect(lerp(a.x(), b.x(), t), lerp(a.y(), b.y(), t),
                         lerp(a.width(), b.width(), t), lerp(a.height(), b.height(), t));
    }
    AnimationValue operator()(const gfx::AffineTransform& a, const gfx::AffineTransform& b) const {
        TransformParts da = decomposeTransform(a), db = decomposeTransform(b);
        // Turn the short way round.
        float delta = db.angle - da.angle;
        // Example: going from 170° to -170° gives a delta of -340°, so the target becomes 190° and
        // the turn is 20° instead of 340°.
        if (delta > float(M_PI)) db.angle -= float(2 * M_PI);
        if (delta < -float(M_PI)) db.angle += float(2 * M_PI);
        return composeTransform({lerp(da.tx, db.tx, t), lerp(da.ty, db.ty, t),
                                 lerp(da.sx, db.sx, t), lerp(da.sy, db.sy, t),
                                 lerp(da.angle, db.angle, t)});
    }
    AnimationValue operator()(const gfx::Color& a, const gfx::Color& b) const {
        // Pattern colours have no channels to blend, so they switch to the target only once t
        // reaches 1.
        if (a.isPattern() || b.isPattern()) return t < 1 ? a : b;
        return gfx::Color::rgba(lerp(a.red(), b.red(), t), lerp(a.green(), b.green(), t),
                                lerp(a.blue(), b.blue(), t), lerp(a.alpha(), b.alpha(), t));
    }
    // Pairs of different kinds, or kinds without an overload, hold the start value until t reaches
    // 1.
    template <class A, class B>
    AnimationValue operator()(const A& a, const B& b) const {
        if (t < 1) return a;
        return b;
    }
};

// Visitor for addValues: numbers, points, sizes and rectangles add component by component; any
// other pairing returns the first value unchanged.
struct Add {
    AnimationValue operator()(float a, float b) const { return a + b; }
    AnimationValue operator()(gfx::Point a, gfx::Point b) const {
        return gfx::Point(a.x + b.x, a.y + b.y);
    }
    AnimationValue operator()(gfx::Size a, gfx::Size b) const {
        return gfx::Size(a.width + b.width, a.height + b.height);
    }
    AnimationValue operator()(const gfx::Rect& a, const gfx::Rect& b) const {
        return gfx::Rect(a.x() + b.x(), a.y() + b.y(), a.width() + b.width(),
                         a.height() + b.height());
    }
    AnimationValue operator()(const gfx::AffineTransform& a, const gfx::AffineTransform& b) const {
        return b.concat(a);
    }
    template <class A, class B>
    AnimationValue operator()(const A& a, const B&) const {
        return a;
    }
};

}  // namespace

TransformParts decomposeTransform(const gfx::AffineTransform& m) {
    TransformParts d;
    d.tx = m.tx;
    d.ty = m.ty;
    // sx is the length of the first column (a, b) and the angle is its direction; sy comes from
    // the determinant, so a reflection shows as a negative sy. Example: a=2, b=0, c=0, d=3 gives
    // sx 2, angle 0, det 6 and sy 3.
    d.sx = std::sqrt(m.a * m.a + m.b * m.b);
    d.angle = std::atan2(m.b, m.a);
    float det = m.a * m.d - m.b * m.c;
    // With a zero first column the determinant is zero too, so sy falls back to the length of the
    // second column.
    d.sy = d.sx != 0 ? det / d.sx : std::sqrt(m.c * m.c + m.d * m.d);
    return d;
}

// Rebuilds the transform from scale, rotation and translation, concatenated in the order
// decomposeTransform splits them.
gfx::AffineTransform composeTransform(const TransformParts& d) {
    return gfx::AffineTransform::makeScale(d.sx, d.sy)
        .concat(gfx::AffineTransform::makeRotation(d.angle))
        .concat(gfx::AffineTransform::makeTranslation(d.tx, d.ty));
}

float evaluateTiming(TimingFunction function, float t) {
    // Clamping keeps the bisection target inside the curve's 0–1 range; the return after the
    // switch covers values outside the enum.
    t = std::clamp(t, 0.0f, 1.0f);
    switch (function) {
        case TimingFunction::Linear:
            return t;
        case TimingFunction::EaseIn:
            return bezier(0.42f, 0, 1, 1, t);
        case TimingFunction::EaseOut:
            return bezier(0, 0, 0.58f, 1, t);
        case TimingFunction::EaseInEaseOut:
            return bezier(0.42f, 0, 0.58f, 1, t);
        case TimingFunction::Default:
            return bezier(0.25f, 0.1f, 0.25f, 1, t);
    }
    return t;
}

AnimationValue interpolate(const AnimationValue& from, const AnimationValue& to, float t) {
    return std::visit(Lerp{t}, from, to);
}

AnimationValue addValues(const AnimationValue& from, const AnimationValue& by) {
    return std::visit(Add{}, from, by);
}

Animation Animation::basic(std::string keyPath, std::optional<AnimationValue> from,
                           std::optional<AnimationValue> to, double duration) {
    Animation a;
    a.keyPath = std::move(keyPath);
    a.fromValue = std::move(from);
    a.toValue = std::move(to);
    a.duration = duration;
    return a;
}

double Animation::activeDuration() const {
    // Example: repeatCount 3, duration 0.5 s and autoreverses give 3 × 0.5 × 2 = 3 s; a
    // repeatCount of 0 or below counts as one pass.
    if (std::isinf(repeatCount)) return std::numeric_limits<double>::infinity();
    double passes = repeatCount > 0 ? repeatCount : 1;
    return passes * duration * (autoreverses ? 2 : 1);
}

std::optional<AnimationValue> Animation::valueAt(double elapsed, const AnimationValue& from,
                                                 const AnimationValue& to) const {
    if (elapsed < 0) return std::nullopt;
    double active = activeDuration();
    double t;
    // After the end, the fill value depends on the fractional pass. Without reversing, repeatCount
    // 2.5 ends at t 0.5. With reversing, a fraction of 0.25 of a round trip is halfway out (t
    // 0.5), and a whole count ends back at 0.
    if (elapsed >= active) {
        if (!fillsForwards) return std::nullopt;
        double passes = repeatCount > 0 ? repeatCount : 1;
        double frac = passes - std::floor(passes);
        t = autoreverses ? (frac > 0 ? 1 - 2 * std::fabs(frac - 0.5) : 0) : (frac > 0 ? frac : 1);
    } else if (duration <= 0) {
        // Guards the division below: a non-positive duration jumps straight to the end value.
        t = 1;
    } else {
        // Example: duration 1 s with autoreverses gives a 2 s cycle; elapsed 1.5 s is local 1.5,
        // past the forward half, so t = 1 − 0.5 = 0.5.
        double cycle = duration * (autoreverses ? 2 : 1);
        double local = std::fmod(elapsed, cycle);
        t = local <= duration ? local / duration : 1 - (local - duration) / duration;
    }
    // Easing applies to the whole progress; with key frames, the eased value is located among the
    // key times rather than each segment being eased separately.
    float eased = evaluateTiming(timingFunction, float(t));
    if (values.empty()) return interpolate(from, to, eased);
    if (values.size() == 1) return values.front();
    // Key frames: find the segment holding the eased progress.
    std::size_t n = values.size();
    auto timeOf = [&](std::size_t i) {
        // keyTimes counts only when it has one entry per value; otherwise three values sit at 0,
        // 0.5 and 1.
        return keyTimes.size() == n ? keyTimes[i] : float(i) / float(n - 1);
    };
    for (std::size_t i = 1; i < n; ++i) {
        float t0 = timeOf(i - 1), t1 = timeOf(i);
        // The last segment also takes progress past its key time. Example: times 0, 0.5, 1 and
        // eased 0.75 pick the second segment with local 0.5; a zero-length segment yields its end
        // value.
        if (eased <= t1 || i == n - 1) {
            float span = t1 - t0;
            float local = span > 0 ? (eased - t0) / span : 1;
            return interpolate(values[i - 1], values[i], std::clamp(local, 0.0f, 1.0f));
        }
    }
    return values.back();
}

TimingFunction timingOf(AnimationOption options) {
    // Bits 16 and 17 hold the curve and the other option bits are masked away; a 0 there
    // (CurveEaseInOut) falls to the default.
    auto curve = static_cast<std::uint32_t>(options) & (3u << 16);
    switch (curve >> 16) {
        case 1:
            return TimingFunction::EaseIn;
        case 2:
            return TimingFunction::EaseOut;
        case 3:
            return TimingFunction::Linear;
        default:
            return TimingFunction::EaseInEaseOut;
    }
}

}  // namespace ui
