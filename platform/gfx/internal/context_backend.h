#pragma once

// Internal to gfx: the Cairo state behind Context, shared with the text measurers.

#include <cairo.h>

#include <vector>

#include "gfx/context.h"

namespace gfx {

struct Context::Impl {
    struct State {
        Color fill = Color::blackColor();
        Color stroke = Color::blackColor();
        float alpha = 1;
        InterpolationQuality quality = InterpolationQuality::Default;
    };

    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    std::vector<State> states{State{}};
    // For each open transparency layer: its alpha, the state depth when it began and whether a
    // clip of its own was saved round it.
    struct OpenLayer {
        float alpha;
        std::size_t depth;
        bool bounded;
    };
    std::vector<OpenLayer> layers;

    ~Impl();
    State& state() { return states.back(); }
    bool valid() const { return cr != nullptr; }

    // Fills or strokes cairo's current path with a colour under the current alpha, consuming it.
    void fill(const Color& c, cairo_fill_rule_t rule);
    void stroke(const Color& c);
    // Sets a solid colour source with the current alpha folded in (patterns are not solid).
    void setSolidSource(const Color& c);
};

}  // namespace gfx
