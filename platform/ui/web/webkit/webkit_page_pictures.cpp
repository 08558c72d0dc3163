/*
 * Drawing and reading a page (its title, a snapshot of the visible region, its scroll metrics) all
 * go through askForFrame, which lets a call wait on the web process only while the shared
 * per-frame allowance lasts. That allowance, frameWaitLeft, is shared by every page and is
 * refilled to the full budget by renewFrameWait. Each wait's real duration is taken off the
 * allowance. A page that leaves a wait of its full own budget unanswered after its load committed
 * has its web process ended through endUnanswered.
 */
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/web/webkit/webkit_page_impl.h"

namespace ui {

namespace {

// What drawing and reading pages (snapshots, titles, scroll metrics) may wait on web processes
// in one frame, that is between two sleeps of the main run loop, all pages together.
constexpr double kFrameWaitBudget = 2;
// Seconds still free in this frame; askForFrame takes off what each wait spent, never going below
// zero.
double frameWaitLeft = kFrameWaitBudget;

// Less than this left of the frame's allowance is not worth asking a page for.
constexpr double kShortestWait = 0.05;

}  // namespace

void renewFrameWait() {
    frameWaitLeft = kFrameWaitBudget;
}

template <typename Ask>
bool WebKitPage::Impl::askForFrame(double budgetSeconds, Ask ask) {
    // Nothing is asked without a view, while the process does not answer, while a script dialog
    // waits for its answer, or when less than 0.05 s is left.
    if (!view || !load.answers() || dialogsOpen > 0 || frameWaitLeft < kShortestWait) return false;
    // The wait is capped by what the frame has left: with 0.3 s left, a 1 s budget asks for 0.3 s.
    double allowed = std::min(budgetSeconds, frameWaitLeft);
    auto begun = std::chrono::steady_clock::now();
    bool answered = ask(allowed);
    double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    frameWaitLeft = std::max(0.0, frameWaitLeft - spent);
    // Only a wait that had its whole budget counts as the page not answering: a timeout after 0.3
    // s of a 1 s budget ends nothing, since the frame's allowance was short, not the page.
    if (!answered && allowed >= budgetSeconds && load.committed() && load.answers())
        endUnanswered(budgetSeconds);
    return answered;
}

// Returns FALSE so the event still goes on to the widget's other handlers.
gboolean WebKitPage::Impl::windowDamaged(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<Impl*>(data);
    if (self->hooks.damaged) self->hooks.damaged();
    return FALSE;
}

std::string WebKitPage::title() const {
    if (!impl_->view || !webkit_web_view_get_uri(impl_->view)) return "";
    // The engine tells its own title property some time after the load has finished; the
    // document itself is never behind.
    ScriptResult result;
    // A budget of 1 s, cut to what the frame has left.
    bool answered = impl_->askForFrame(1, [&](double seconds) {
        return runScript(impl_->view, "document.title", seconds, result);
    });
    // No answer or a script failure gives an empty title.
    return answered && result.ok() ? result.text : "";
}

gfx::ImagePtr WebKitPage::snapshot(double budgetSeconds) {
    struct Call {
        bool done = false;
        bool abandoned = false;
        gfx::ImagePtr image;
    };
    // The record is made inside ask, so it exists only when askForFrame actually asked; a refusal
    // returns before it is read.
    Call* call = nullptr;
    auto ask = [&](double seconds) {
        call = new Call;
        webkit_web_view_get_snapshot(
            impl_->view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
            [](GObject* source, GAsyncResult* answer, gpointer data) {
                auto* call = static_cast<Call*>(data);
                cairo_surface_t* surface =
                    webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), answer, nullptr);
                if (surface) {
                    cairo_surface_flush(surface);
                    int width = cairo_image_surface_get_width(surface);
                    int height = cairo_image_surface_get_height(surface);
                    int stride = cairo_image_surface_get_stride(surface);
                    const unsigned char* bytes = cairo_image_surface_get_data(surface);
                    if (bytes && width > 0 && height > 0)
                        call->image = engine_host::get().imageFromARGB32(
                            width, height,
                            std::vector<std::uint8_t>(bytes,
                                                      bytes + static_cast<std::size_t>(stride) *
                                                                  static_cast<std::size_t>(height)),
                            stride);
                    cairo_surface_destroy(surface);
                }
                call->done = true;
                // Once the wait has given up, the callback holds the only pointer and frees the
                // record; otherwise snapshot frees it after taking the image.
                if (call->abandoned) delete call;
            },
            call);
        if (waitForEngine(call->done, seconds)) return true;
        // The answer may still come: the record is handed to the callback to free, and this frame
        // lets go of it.
        call->abandoned = true;
        call = nullptr;
        return false;
    };
    if (!impl_->askForFrame(budgetSeconds, ask)) return nullptr;
    gfx::ImagePtr image = std::move(call->image);
    delete call;
    return image;
}

WebKitPage::ScrollMetrics WebKitPage::scrollMetrics() {
    ScrollMetrics metrics;
    if (!impl_->view) return metrics;
    ScriptResult result;
    bool answered = impl_->askForFrame(1, [&](double seconds) {
        return runScript(impl_->view,
                         "var e = document.scrollingElement || document.documentElement;"
                         "JSON.stringify([scrollX, scrollY, e.scrollWidth, e.scrollHeight])",
                         seconds, result);
    });
    if (!answered || !result.ok()) return metrics;
    // Parsed without exceptions, so an answer that is not JSON yields a value that is not an
    // array.
    auto values = nlohmann::json::parse(result.text, nullptr, false);
    // Anything but an array of exactly four numbers leaves the metrics at their defaults.
    if (!values.is_array() || values.size() != 4) return metrics;
    for (const auto& v : values)
        if (!v.is_number()) return metrics;
    metrics.offsetX = values[0].get<float>();
    metrics.offsetY = values[1].get<float>();
    metrics.contentWidth = values[2].get<float>();
    metrics.contentHeight = values[3].get<float>();
    return metrics;
}

}  // namespace ui
