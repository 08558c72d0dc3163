#pragma once

#include <cmath>
#include <memory>
#include <string>

#include "fnd/object.h"
#include "gfx/geometry.h"
#include "ui/control.h"
#include "ui/screen.h"
#include "ui/view.h"

// The design-space arithmetic shared by the control factories' sources. Every value is single
// precision and computed in the order written, which decides the last bit of the results.
namespace zorvan::design_space {

inline float screenWidth() {
    return ui::Screen::main().bounds().width();
}
inline float screenHeight() {
    return ui::Screen::main().bounds().height();
}

// x·W/640, y·(2H)/(3W)·W/640, width·W/640, height·W/640.
inline gfx::Rect topLevel(const gfx::Rect& r) {
    const float W = screenWidth(), H = screenHeight();
    return {r.x() * W / 640, r.y() * (2 * H) / (3 * W) * W / 640, r.width() * W / 640,
            r.height() * W / 640};
}

// All four values ·W/640.
inline gfx::Rect sub(const gfx::Rect& r) {
    const float W = screenWidth();
    return {r.x() * W / 640, r.y() * W / 640, r.width() * W / 640, r.height() * W / 640};
}

inline bool endsAtBottom(const gfx::Rect& design) {
    return std::fabs(design.y() + design.height() - 960) < 1;
}

enum class Mapping { TopLevel, Sub };
enum class BottomRule { None, Pin, StretchAlways, StretchAtBottom };

inline gfx::Rect mapped(const gfx::Rect& design, Mapping mapping) {
    return mapping == Mapping::TopLevel ? topLevel(design) : sub(design);
}

// Made with the converted frame.
template <class T, class... Extra>
std::shared_ptr<T> build(const gfx::Rect& design, Mapping mapping, Extra&&... extra) {
    return fnd::make<T>(mapped(design, mapping), std::forward<Extra>(extra)...);
}

// Moves or stretches a made view to the bottom of the screen, reading its frame back.
inline void applyBottomRule(ui::View& view, const gfx::Rect& design, BottomRule rule) {
    const float H = screenHeight();
    const gfx::Rect f = view.frame();
    switch (rule) {
        case BottomRule::None:
            return;
        case BottomRule::Pin:
            if (endsAtBottom(design)) view.setFrame({f.x(), H - f.height(), f.width(), f.height()});
            return;
        case BottomRule::StretchAtBottom:
            if (!endsAtBottom(design)) return;
            [[fallthrough]];
        case BottomRule::StretchAlways:
            view.setFrame({f.x(), f.y(), f.width(), H - f.y()});
            return;
    }
}

// A selector action on a weakly held target; nothing without a target or a selector.
inline void addAction(ui::Control& control, const std::shared_ptr<fnd::Object>& target,
                      const std::string& sel, ui::ControlEvent events) {
    if (!target || sel.empty()) return;
    control.addTarget(std::weak_ptr<fnd::Object>(target), sel, events);
}

inline void addTouchUp(ui::Control& control, const std::shared_ptr<fnd::Object>& target,
                       const std::string& sel) {
    addAction(control, target, sel, ui::ControlEvent::TouchUpInside);
}

}  // namespace zorvan::design_space
