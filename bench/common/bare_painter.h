#pragma once

// The anchor of the drawing benches: cairo and Pango called directly into one 320 × 568 @2x
// ARGB bitmap, with the font options the application's measurer uses (unhinted metrics, grey
// antialiasing). Text is laid out once per text, size, width and alignment and the layout kept
// for later frames, as the application keeps laid-out text between frames; a picture is scaled
// once to the pixels it covers and that copy kept, as the application's picture views keep
// theirs, then painted through its rounded outline. No view tree, no layout pass.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

#include "gfx/font.h"

namespace bench_common {

class BarePainter {
  public:
    BarePainter() {
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 1136);
        cr_ = cairo_create(surface_);
        cairo_scale(cr_, 2, 2);
        map_ = pango_cairo_font_map_new();
        context_ = pango_font_map_create_context(map_);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(context_, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(context_, FALSE);
    }
    ~BarePainter() {
        for (auto& [size, desc] : fonts_)
            pango_font_description_free(desc);
        for (auto& [key, kept] : layouts_)
            g_object_unref(kept.layout);
        for (auto& [key, copy] : scaled_)
            cairo_surface_destroy(copy);
        g_object_unref(context_);
        g_object_unref(map_);
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    BarePainter(const BarePainter&) = delete;
    BarePainter& operator=(const BarePainter&) = delete;

    cairo_t* cairo() { return cr_; }

    // A fresh copy of the bitmap's pixels, as a drawing handed out as a picture of its own is.
    std::unique_ptr<unsigned char[]> copyPixels() {
        cairo_surface_flush(surface_);
        const std::size_t size = std::size_t(cairo_image_surface_get_stride(surface_)) *
                                 std::size_t(cairo_image_surface_get_height(surface_));
        std::unique_ptr<unsigned char[]> copy(new unsigned char[size]);
        std::memcpy(copy.get(), cairo_image_surface_get_data(surface_), size);
        return copy;
    }

    void fill(double x, double y, double w, double h, double grey) {
        cairo_set_source_rgb(cr_, grey, grey, grey);
        cairo_rectangle(cr_, x, y, w, h);
        cairo_fill(cr_);
    }

    // The picture scaled to fill the box, inside a rounded outline when `radius` > 0.
    void picture(cairo_surface_t* picture, double x, double y, double w, double h, double radius) {
        cairo_surface_t* scaled = scaledCopy(picture, int(w * 2), int(h * 2));
        cairo_save(cr_);
        cairo_translate(cr_, x, y);
        cairo_scale(cr_, 0.5, 0.5);
        cairo_set_source_surface(cr_, scaled, 0, 0);
        if (radius > 0) {
            const double r = radius * 2, pw = w * 2, ph = h * 2;
            cairo_new_sub_path(cr_);
            cairo_arc(cr_, pw - r, r, r, -G_PI / 2, 0);
            cairo_arc(cr_, pw - r, ph - r, r, 0, G_PI / 2);
            cairo_arc(cr_, r, ph - r, r, G_PI / 2, G_PI);
            cairo_arc(cr_, r, r, r, G_PI, 3 * G_PI / 2);
            cairo_close_path(cr_);
            cairo_fill(cr_);
        } else {
            cairo_paint(cr_);
        }
        cairo_restore(cr_);
    }

    // One line of text in the box, centred vertically, left or right aligned.
    void text(const std::string& text, double x, double y, double w, double h, float pointSize,
              double grey, bool right = false) {
        std::string key = text;
        key += '\0' + std::to_string(pointSize) + ',' + std::to_string(w) + (right ? "r" : "l");
        Kept& kept = layouts_[key];
        if (!kept.layout) {
            kept.layout = pango_layout_new(context_);
            pango_layout_set_font_description(kept.layout, font(pointSize));
            pango_layout_set_width(kept.layout, int(w * PANGO_SCALE));
            pango_layout_set_alignment(kept.layout, right ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT);
            pango_layout_set_text(kept.layout, text.data(), int(text.size()));
            PangoRectangle logical;
            pango_layout_get_extents(kept.layout, nullptr, &logical);
            kept.height = double(logical.height) / PANGO_SCALE;
        }
        cairo_set_source_rgb(cr_, grey, grey, grey);
        cairo_move_to(cr_, x, y + (h - kept.height) / 2);
        pango_cairo_show_layout(cr_, kept.layout);
    }

    // A square picture of `points` at scale 2: a coloured ground and a light disc.
    static cairo_surface_t* makePicture(int points, int seed) {
        cairo_surface_t* s =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, points * 2, points * 2);
        cairo_t* c = cairo_create(s);
        cairo_scale(c, 2, 2);
        cairo_set_source_rgb(c, 0.3 + 0.03 * (seed % 20), 0.5, 0.8 - 0.03 * (seed % 20));
        cairo_paint(c);
        cairo_set_source_rgba(c, 1, 1, 1, 0.6);
        cairo_arc(c, points / 2.0, points / 2.0, points * 0.3, 0, 2 * G_PI);
        cairo_fill(c);
        cairo_destroy(c);
        return s;
    }

  private:
    cairo_surface_t* scaledCopy(cairo_surface_t* picture, int pw, int ph) {
        cairo_surface_t*& copy = scaled_[{picture, pw, ph}];
        if (!copy) {
            copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
            cairo_t* c = cairo_create(copy);
            cairo_scale(c, double(pw) / cairo_image_surface_get_width(picture),
                        double(ph) / cairo_image_surface_get_height(picture));
            cairo_set_source_surface(c, picture, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_GOOD);
            cairo_paint(c);
            cairo_destroy(c);
        }
        return copy;
    }

    const PangoFontDescription* font(float pointSize) {
        auto& desc = fonts_[pointSize];
        if (!desc) {
            desc = pango_font_description_new();
            pango_font_description_set_family(desc, gfx::Font::systemFamily().c_str());
            pango_font_description_set_absolute_size(desc, double(pointSize) * PANGO_SCALE);
        }
        return desc;
    }

    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    PangoFontMap* map_ = nullptr;
    PangoContext* context_ = nullptr;
    struct Kept {
        PangoLayout* layout = nullptr;
        double height = 0;
    };
    std::map<float, PangoFontDescription*> fonts_;
    std::unordered_map<std::string, Kept> layouts_;
    std::map<std::tuple<cairo_surface_t*, int, int>, cairo_surface_t*> scaled_;
};

}  // namespace bench_common
