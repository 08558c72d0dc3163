#include "gfx/pango_text_measurer.h"

#include <pango/pangocairo.h>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>

#include "fnd/thread.h"
#include "gfx/context.h"
#include "gfx/internal/context_backend.h"
#include "gfx/internal/text_limits.h"

namespace gfx {

namespace {

float fromPango(int v) {
    return float(v) / PANGO_SCALE;
}
int toPango(float v) {
    return int(std::min(double(v) * PANGO_SCALE, 1e9));
}

// Pango objects are not shared between threads: each thread lays out with its own font map,
// context and layouts, created on first use and released when the thread ends.
class ThreadPango {
  public:
    ThreadPango() {
        map_ = pango_cairo_font_map_new();
        context_ = pango_font_map_create_context(map_);
        cairo_font_options_t* options = cairo_font_options_create();
        // Unhinted metrics: sizes scale linearly, whatever scale the text is drawn at.
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(context_, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(context_, FALSE);
        layout_ = pango_layout_new(context_);
        tail_ = pango_layout_new(context_);
    }

    ~ThreadPango() {
        for (auto& [key, desc] : fonts_)
            pango_font_description_free(desc);
        g_object_unref(tail_);
        g_object_unref(layout_);
        g_object_unref(context_);
        g_object_unref(map_);
    }

    PangoContext* context() { return context_; }
    PangoLayout* layout() { return layout_; }
    PangoLayout* tail() { return tail_; }

    const PangoFontDescription* font(const Font& f) {
        std::string key = f.family() + (f.isBold() ? "|b|" : "|r|") + std::to_string(f.pointSize());
        auto it = fonts_.find(key);
        if (it != fonts_.end()) return it->second;
        PangoFontDescription* desc = pango_font_description_new();
        // Other families fall back to the system face for the glyphs they lack.
        std::string family = f.isSystem() ? f.family() : f.family() + "," + Font::systemFamily();
        pango_font_description_set_family(desc, family.c_str());
        pango_font_description_set_weight(desc,
                                          f.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_absolute_size(desc, double(f.pointSize()) * PANGO_SCALE);
        fonts_.emplace(key, desc);
        return desc;
    }

    float lineHeight(const Font& f) {
        std::string key = f.family() + (f.isBold() ? "|b|" : "|r|") + std::to_string(f.pointSize());
        auto it = lineHeights_.find(key);
        if (it != lineHeights_.end()) return it->second;
        PangoLayout* l = pango_layout_new(context_);
        pango_layout_set_font_description(l, font(f));
        pango_layout_set_text(l, "Ag\xe4\xb8\xad", -1);
        PangoRectangle logical;
        pango_layout_get_extents(l, nullptr, &logical);
        g_object_unref(l);
        float h = fromPango(logical.height);
        lineHeights_.emplace(key, h);
        return h;
    }

  private:
    PangoFontMap* map_ = nullptr;
    PangoContext* context_ = nullptr;
    PangoLayout* layout_ = nullptr;
    PangoLayout* tail_ = nullptr;
    std::unordered_map<std::string, PangoFontDescription*> fonts_;
    std::unordered_map<std::string, float> lineHeights_;
};

ThreadPango& threadPango() {
    thread_local ThreadPango instance;
    return instance;
}

}  // namespace

void PangoTextMeasurer::prepareInBackground() {
    // Joined when the program ends, so that one ending at once does not tear the font
    // libraries down under it.
    struct Preparer {
        std::thread thread;
        ~Preparer() {
            if (thread.joinable()) thread.join();
        }
    };
    // What the thread takes from the toolkit's own statics is made first: they then outlive
    // the join.
    Font::systemFamily();
    static Preparer preparer;
    static std::atomic<bool> started{false};
    if (started.exchange(true)) return;
    preparer.thread = fnd::startThread([] {
        FcInit();
        // Laying out a line in both scripts loads the faces into the caches every thread's
        // font map draws from; this thread's own Pango objects go when it ends.
        ThreadPango& pango = threadPango();
        pango_layout_set_font_description(pango.layout(), pango.font(Font::systemFont(14)));
        pango_layout_set_text(pango.layout(), "Ag\xe4\xb8\xad\xe6\x96\x87", -1);
        pango_layout_get_line_count(pango.layout());
    });
}

namespace {

std::string validUtf8(const std::string& text) {
    if (g_utf8_validate(text.data(), gssize(text.size()), nullptr)) return text;
    gchar* fixed = g_utf8_make_valid(text.data(), gssize(text.size()));
    std::string out(fixed);
    g_free(fixed);
    return out;
}

PangoAlignment alignmentFor(TextAlignment a) {
    switch (a) {
        case TextAlignment::Center:
            return PANGO_ALIGN_CENTER;
        case TextAlignment::Right:
            return PANGO_ALIGN_RIGHT;
        default:
            return PANGO_ALIGN_LEFT;
    }
}

PangoEllipsizeMode ellipsizeFor(LineBreakMode m) {
    switch (m) {
        case LineBreakMode::TruncateHead:
            return PANGO_ELLIPSIZE_START;
        case LineBreakMode::TruncateMiddle:
            return PANGO_ELLIPSIZE_MIDDLE;
        case LineBreakMode::TruncateTail:
            return PANGO_ELLIPSIZE_END;
        default:
            return PANGO_ELLIPSIZE_NONE;
    }
}

// The text laid out in a box: the main layout, and when lines were cut, how many of its lines
// are shown before the tail layout (the truncated last line) or where it stops.
struct Laid {
    PangoLayout* layout = nullptr;
    int shownLines = 0;    // lines of `layout` shown
    bool hasTail = false;  // the last line shown is `tail`
    PangoLayout* tail = nullptr;
};

// Lays the text out in `layout`; a cut last line goes to `tail`, made when it is null.
Laid layOut(ThreadPango& tp, PangoLayout* layout, PangoLayout*& tail, const std::string& text,
            const Font& font, Size box, const TextOptions& options) {
    Laid laid;
    const PangoFontDescription* desc = tp.font(font);
    bool limitedWidth = !detail::unlimited(box.width);
    pango_layout_set_font_description(layout, desc);
    pango_layout_set_width(layout, limitedWidth ? toPango(box.width) : -1);
    pango_layout_set_wrap(layout, options.lineBreakMode == LineBreakMode::CharWrap
                                      ? PANGO_WRAP_CHAR
                                      : PANGO_WRAP_WORD_CHAR);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
    pango_layout_set_spacing(layout, toPango(std::max(0.0f, options.lineSpacing)));
    pango_layout_set_alignment(layout, alignmentFor(options.alignment));
    pango_layout_set_justify(layout, options.alignment == TextAlignment::Justified);
    pango_layout_set_text(layout, text.data(), int(text.size()));
    laid.layout = layout;

    int count = pango_layout_get_line_count(layout);
    int limit = detail::maxLines(box, options, tp.lineHeight(font));
    laid.shownLines = std::min(count, limit);
    if (count <= limit || !detail::truncates(options.lineBreakMode)) return laid;

    // The last line shown holds the rest of the text, ellipsized to the width.
    PangoLayoutLine* last = pango_layout_get_line_readonly(layout, limit - 1);
    std::string rest = text.substr(std::size_t(last->start_index));
    std::replace(rest.begin(), rest.end(), '\n', ' ');
    std::replace(rest.begin(), rest.end(), '\r', ' ');
    if (!tail) tail = pango_layout_new(tp.context());
    pango_layout_set_font_description(tail, desc);
    pango_layout_set_alignment(tail, alignmentFor(options.alignment));
    pango_layout_set_height(tail, -1);
    if (limitedWidth) {
        pango_layout_set_width(tail, toPango(box.width));
        pango_layout_set_ellipsize(tail, ellipsizeFor(options.lineBreakMode));
    } else {
        pango_layout_set_width(tail, -1);
        pango_layout_set_ellipsize(tail, PANGO_ELLIPSIZE_NONE);
        rest += "\xe2\x80\xa6";
    }
    pango_layout_set_text(tail, rest.data(), int(rest.size()));
    laid.shownLines = limit - 1;
    laid.hasTail = true;
    laid.tail = tail;
    return laid;
}

// Width and height of what layOut() shows.
Size extentOf(const Laid& laid, float spacing) {
    float width = 0, bottom = 0;
    PangoLayoutIter* it = pango_layout_get_iter(laid.layout);
    for (int i = 0; i < laid.shownLines; ++i) {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        width = std::max(width, fromPango(logical.width));
        bottom = fromPango(logical.y + logical.height);
        if (!pango_layout_iter_next_line(it)) break;
    }
    pango_layout_iter_free(it);
    if (laid.hasTail) {
        PangoRectangle logical;
        pango_layout_get_extents(laid.tail, nullptr, &logical);
        width = std::max(width, fromPango(logical.width));
        bottom += (laid.shownLines > 0 ? spacing : 0) + fromPango(logical.height);
    }
    return {width, bottom};
}

// Screens draw the same labels frame after frame: sizes and laid-out text are kept per thread,
// keyed by everything the layout depends on, rather than laid out again on every call.
std::string cacheKey(const std::string& text, const Font& font, Size box,
                     const TextOptions& options) {
    const float numbers[] = {font.pointSize(),
                             box.width,
                             box.height,
                             options.lineSpacing,
                             float(options.lineBreakMode),
                             float(options.numberOfLines),
                             float(options.alignment),
                             font.isBold() ? 1.0f : 0.0f};
    std::string key;
    key.reserve(font.family().size() + sizeof numbers + text.size() + 1);
    key.append(font.family()).push_back('\0');
    key.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
    key.append(text);
    return key;
}

// Text laid out for drawing in a box of one size, with layouts of its own.
struct KeptLayout {
    KeptLayout() = default;
    KeptLayout(const KeptLayout&) = delete;
    KeptLayout& operator=(const KeptLayout&) = delete;
    ~KeptLayout() {
        if (laid.tail) g_object_unref(laid.tail);
        if (laid.layout) g_object_unref(laid.layout);
    }
    Laid laid;
};

class TextCache {
  public:
    // Emptied when full: what a screen shows is laid out again on its next frame.
    static constexpr std::size_t kMaxSizes = 2048;
    static constexpr std::size_t kMaxLayouts = 512;

    Size measure(ThreadPango& tp, const std::string& text, const Font& font, Size constraint,
                 const TextOptions& options) {
        std::string key = cacheKey(text, font, constraint, options);
        if (auto it = sizes_.find(key); it != sizes_.end()) return it->second;
        PangoLayout* tail = tp.tail();
        Laid laid = layOut(tp, tp.layout(), tail, validUtf8(text), font, constraint, options);
        Size s = extentOf(laid, std::max(0.0f, options.lineSpacing));
        if (!detail::unlimited(constraint.width)) s.width = std::min(s.width, constraint.width);
        if (sizes_.size() >= kMaxSizes) sizes_.clear();
        sizes_.emplace(std::move(key), s);
        return s;
    }

    const Laid& layoutForDrawing(ThreadPango& tp, const std::string& text, const Font& font,
                                 Size box, const TextOptions& options) {
        std::string key = cacheKey(text, font, box, options);
        if (auto it = layouts_.find(key); it != layouts_.end()) return it->second->laid;
        auto kept = std::make_unique<KeptLayout>();
        PangoLayout* layout = pango_layout_new(tp.context());
        PangoLayout* tail = nullptr;
        kept->laid = layOut(tp, layout, tail, validUtf8(text), font, box, options);
        kept->laid.layout = layout;
        kept->laid.tail = tail;
        // A layout without a width aligns nothing; give it the box's.
        if (!detail::unlimited(box.width)) {
            if (pango_layout_get_width(layout) < 0)
                pango_layout_set_width(layout, toPango(box.width));
            if (tail && pango_layout_get_width(tail) < 0)
                pango_layout_set_width(tail, toPango(box.width));
        }
        if (layouts_.size() >= kMaxLayouts) layouts_.clear();
        return layouts_.emplace(std::move(key), std::move(kept)).first->second->laid;
    }

  private:
    std::unordered_map<std::string, Size> sizes_;
    std::unordered_map<std::string, std::unique_ptr<KeptLayout>> layouts_;
};

// Made after the thread's ThreadPango, so its layouts go before the context they were made in.
TextCache& textCache() {
    threadPango();
    thread_local TextCache cache;
    return cache;
}

}  // namespace

struct PangoTextMeasurer::State {};

PangoTextMeasurer::PangoTextMeasurer() : state_(std::make_unique<State>()) {}
PangoTextMeasurer::~PangoTextMeasurer() = default;

float PangoTextMeasurer::lineHeight(const Font& font) {
    return threadPango().lineHeight(font);
}

Size PangoTextMeasurer::measure(const std::string& text, const Font& font, Size constraint,
                                const TextOptions& options) {
    if (text.empty()) return {};
    TextCache& cache = textCache();
    return cache.measure(threadPango(), text, font, constraint, options);
}

void PangoTextMeasurer::drawText(Context& context, const std::string& text, const Font& font,
                                 const Rect& rect, const Color& color, const TextOptions& options) {
    if (text.empty() || !context.isValid() || rect.isNull()) return;
    Context::Impl& impl = context.impl();
    cairo_t* cr = impl.cr;
    TextCache& cache = textCache();
    const Laid& laid = cache.layoutForDrawing(threadPango(), text, font, rect.size, options);

    cairo_save(cr);
    cairo_new_path(cr);
    cairo_set_source_rgba(cr, color.red(), color.green(), color.blue(),
                          double(color.alpha()) * impl.state().alpha);
    PangoLayoutIter* it = pango_layout_get_iter(laid.layout);
    float nextTop = 0;
    for (int i = 0; i < laid.shownLines; ++i) {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        int baseline = pango_layout_iter_get_baseline(it);
        cairo_move_to(cr, rect.x() + fromPango(logical.x), rect.y() + fromPango(baseline));
        pango_cairo_show_layout_line(cr, pango_layout_iter_get_line_readonly(it));
        nextTop = fromPango(logical.y + logical.height) + std::max(0.0f, options.lineSpacing);
        if (!pango_layout_iter_next_line(it)) break;
    }
    pango_layout_iter_free(it);
    if (laid.hasTail) {
        cairo_move_to(cr, rect.x(), rect.y() + nextTop);
        pango_cairo_show_layout(cr, laid.tail);
    }
    cairo_restore(cr);
}

}  // namespace gfx
