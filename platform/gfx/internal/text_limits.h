#pragma once

// Internal to gfx: limits shared by the text measurers.

#include <climits>
#include <cmath>

#include "gfx/text_measurer.h"

namespace gfx::detail {

inline bool unlimited(float v) {
    return !(v > 0) || v >= TextMeasurer::kNoLimit || std::isinf(v);
}

// The most lines the options and the constraint's height allow (at least one).
inline int maxLines(Size constraint, const TextOptions& options, float lineHeight) {
    int limit = options.numberOfLines > 0 ? options.numberOfLines : INT_MAX;
    if (!unlimited(constraint.height) && lineHeight > 0) {
        double pitch = double(lineHeight) + std::max(0.0f, options.lineSpacing);
        double fit = std::floor((double(constraint.height) + options.lineSpacing) / pitch + 1e-4);
        if (fit < limit) limit = std::max(1, int(fit));
    }
    return limit;
}

inline bool truncates(LineBreakMode m) {
    return m == LineBreakMode::TruncateHead || m == LineBreakMode::TruncateTail ||
           m == LineBreakMode::TruncateMiddle;
}

}  // namespace gfx::detail
