/*
 * Drives one program window on the suite's X display: each capture looks the window up again by
 * name and process id, raises it when asked, and records since when its pixels stayed the same and
 * since when the test's processes were idle. The waits (unchanged, settled, still, shows) poll
 * capture() every kPollMs until their condition holds or the patience runs out, and a failed wait
 * may write its last capture as a PNG. Clicks and keys first wait for stillness, go through
 * xdotool, and then pass through acted(), so the next capture starts a fresh still period.
 * actUntil repeats an action up to four times, giving each try clickRetrySeconds to show its
 * screen.
 */
#include "src/app/program/program_window.h"

#include <chrono>
#include <cstring>

#include "platform/ui/desktop/x_display_support.h"
#include "platform/ui/desktop/xvfb_support.h"
#include "support/screens.h"

namespace zorvan::testing {

ProgramWindow::ProgramWindow(Options options) : options_(std::move(options)) {}
ProgramWindow::~ProgramWindow() = default;
ProgramWindow::ProgramWindow(ProgramWindow&&) noexcept = default;
ProgramWindow& ProgramWindow::operator=(ProgramWindow&&) noexcept = default;

namespace {

// Two captures of the window alike to the byte (they are opaque, with rows packed alike).
bool samePixels(const gfx::Image& a, const gfx::Image& b) {
    // Captures that differ in size or row stride never count as the same; otherwise a byte compare
    // of stride × height covers every row, including any padding at row ends.
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight() ||
        a.stride() != b.stride())
        return false;
    return std::memcmp(a.data(), b.data(), std::size_t(a.stride()) * a.pixelHeight()) == 0;
}

}  // namespace

XDisplayClient& ProgramWindow::x() {
    // Connected on first use: the suite's server is up by then.
    if (!x_ || !x_->connected()) {
        // A connection that has dropped is replaced, not only a missing one.
        x_ = std::make_unique<XDisplayClient>(SuiteXvfb::display());
        // The server works for our captures too: its business says nothing of the program's.
        activity_.ignore(SuiteXvfb::pid());
    }
    return *x_;
}

const std::string& ProgramWindow::find() {
    std::uint32_t window = x().findWindow("Zorvan", pid_);
    // findWindow gives 0 for no window; id_ then becomes empty, which capture() treats as no
    // window.
    id_ = window != 0 ? std::to_string(window) : "";
    return id_;
}

bool ProgramWindow::raised() {
    // Without setRaise(true), raising is skipped and counts as done, even when no window was
    // found.
    if (!raise_) return true;
    // std::stoul is reached only for a non-empty id, so a window never found simply fails to
    // raise.
    return !id_.empty() && x().raise(std::uint32_t(std::stoul(id_)));
}

gfx::ImagePtr ProgramWindow::capture() {
    if (find().empty() || !raised()) return nullptr;
    auto picture = x().capture(std::uint32_t(std::stoul(id_)));
    if (!picture) return nullptr;
    // Captures far apart say nothing of what the window did between them.
    const auto now = Clock::now();
    // Tracking needs an earlier capture taken at most kStillTrackingGap (one second) ago; after
    // acted() sets lastAt_ to the epoch, the gap is huge and tracking is false.
    const bool tracking = last_ && now - lastAt_ <= kStillTrackingGap;
    // Either a gap or a change restarts the unchanged clock: two identical captures 40 ms apart
    // keep unchangedSince_, while two taken 2 s apart reset it.
    if (!tracking || !samePixels(*picture, *last_)) unchangedSince_ = now;
    // quietSince_ restarts whenever activity_ finds a watched process busy.
    if (!activity_.quiet() || !tracking) quietSince_ = now;
    last_ = picture;
    lastAt_ = now;
    return picture;
}

void ProgramWindow::keepOnFailure(const gfx::ImagePtr& shot, const std::string& name) const {
    // Nothing is written without a capture or a prefix; with prefix "zorvan-demo-window" and name
    // "unsettled" the file is zorvan-demo-window-unsettled.png.
    if (shot && !options_.failurePrefix.empty())
        shot->writePNG(screenPath(options_.failurePrefix + "-" + name + ".png"));
}

gfx::ImagePtr ProgramWindow::unchanged(const std::function<bool(const gfx::Image&)>& condition,
                                       double seconds) {
    gfx::ImagePtr now;
    bool ok = eventually(
        [&] {
            if (!(now = capture())) return false;
            const auto at = Clock::now();
            const auto span = [](double s) { return std::chrono::duration<double>(s); };
            // Still means unchanged for kSettleSeconds (0.3 s) and also either quiet for 0.3 s or
            // unchanged for kLongStillSeconds (2 s). A page whose timers keep a process busy while
            // drawing nothing new settles after 2 s; an idle page settles after 0.3 s.
            const bool still = at - unchangedSince_ >= span(kSettleSeconds) &&
                               (at - quietSince_ >= span(kSettleSeconds) ||
                                at - unchangedSince_ >= span(kLongStillSeconds));
            return still && condition(*now);
        },
        seconds, kPollMs);
    return ok ? now : nullptr;
}

gfx::ImagePtr ProgramWindow::settled(const std::function<bool(const gfx::Image&)>& condition,
                                     const std::string& name) {
    auto shot = unchanged(condition, options_.patienceSeconds);
    // last_ is kept rather than a local capture, because unchanged() returns nullptr on time-out
    // while last_ still holds the latest poll's capture.
    if (!shot) keepOnFailure(last_, name);
    return shot;
}

bool ProgramWindow::still(double seconds) {
    // The condition always holds, so only stillness is awaited; a time-out writes no failure
    // picture here.
    return unchanged([](const gfx::Image&) { return true; }, seconds) != nullptr;
}

gfx::ImagePtr ProgramWindow::shows(const std::function<bool(const gfx::Image&)>& condition,
                                   const std::string& name) {
    gfx::ImagePtr now;
    // Unlike settled(), no stillness is required: the first matching capture is enough.
    bool ok = eventually([&] { return (now = capture()) && condition(*now); },
                         options_.patienceSeconds, kPollMs);
    if (!ok) keepOnFailure(now, name);
    return ok ? now : nullptr;
}

int ProgramWindow::xdotool(std::vector<std::string> args) {
    // Putting env in front sets DISPLAY for xdotool alone, not for this process.
    args.insert(args.begin(), {"env", "DISPLAY=" + SuiteXvfb::display(), "xdotool"});
    return runProgram(args);
}

int ProgramWindow::acted(int status) {
    // What the window showed before says nothing of what it does now.
    lastAt_ = {};
    return status;
}

int ProgramWindow::clickAt(int x, int y, const std::string& button) {
    // still()'s result is ignored: on a screen that never stops, the click still comes after
    // kStillSeconds.
    still();
    // With raising on, a missing window or a failed raise returns status 1 and sends no click.
    if (!raised()) return 1;
    return acted(xdotool(
        {"mousemove", "--window", id_, std::to_string(x), std::to_string(y), "click", button}));
}

int ProgramWindow::key(const std::string& keys) {
    still();
    return acted(xdotool({"key", "--window", id_, keys}));
}

int ProgramWindow::typeText(const std::string& text, int delayMs) {
    // --sync waits until the focus has moved, because the typed text is sent without --window; a
    // failed focus returns its status and types nothing.
    if (int status = xdotool({"windowfocus", "--sync", id_}); status != 0) return status;
    return acted(xdotool({"type", "--delay", std::to_string(delayMs), text}));
}

gfx::ImagePtr ProgramWindow::actUntil(const std::function<int()>& act,
                                      const std::function<bool(const gfx::Image&)>& shown,
                                      const std::string& name, Settle settle) {
    constexpr int kAttempts = 4;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // A failing xdotool ends all attempts at once with nullptr, with no settle.
        if (act() != 0) return nullptr;
        gfx::ImagePtr shot;
        // Each try gets clickRetrySeconds: 22.5 s by default, or 180 / 8 = 22.5 s in the demo
        // window test.
        if (eventually([&] { return (shot = capture()) && shown(*shot); },
                       options_.clickRetrySeconds, kPollMs))
            return settle == Settle::Yes ? settled(shown, name) : shot;
    }
    // After four tries, Settle::Yes still waits the full patience, since the screen may show up
    // late; Settle::No gives nullptr.
    return settle == Settle::Yes ? settled(shown, name) : nullptr;
}

gfx::ImagePtr ProgramWindow::clickUntil(const gfx::Point& at,
                                        const std::function<bool(const gfx::Image&)>& shown,
                                        const std::string& name, Settle settle) {
    return actUntil([&] { return clickAt(at); }, shown, name, settle);
}

gfx::ImagePtr ProgramWindow::keyUntil(const std::string& keys,
                                      const std::function<bool(const gfx::Image&)>& shown,
                                      const std::string& name, Settle settle) {
    return actUntil([&] { return key(keys); }, shown, name, settle);
}

}  // namespace zorvan::testing
