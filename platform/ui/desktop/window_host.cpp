#include "ui/desktop/window_host.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "fnd/clock.h"
#include "fnd/log.h"
#include "fnd/run_loop.h"
#include "gfx/context.h"
#include "gfx/image.h"
#include "ui/application.h"
#include "ui/desktop/input_router.h"
#include "ui/desktop/sdl_library.h"
#include "ui/desktop/x11_window_info.h"
#include "ui/display_state.h"
#include "ui/escape_command.h"
#include "ui/screen.h"
#include "ui/screen_compositor.h"
#include "ui/window.h"

namespace ui::desktop {

namespace {

constexpr double kFrameSeconds = 1.0 / 60;
constexpr double kFrameSlackSeconds = 0.0015;

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::optional<InputRouter::Key> editingKey(SDL_Keycode code) {
    switch (code) {
        case SDLK_BACKSPACE:
            return InputRouter::Key::Backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return InputRouter::Key::Return;
        case SDLK_LEFT:
            return InputRouter::Key::Left;
        case SDLK_RIGHT:
            return InputRouter::Key::Right;
        case SDLK_UP:
            return InputRouter::Key::Up;
        case SDLK_DOWN:
            return InputRouter::Key::Down;
        default:
            return std::nullopt;
    }
}

// Points a wheel notch scrolls.
constexpr float kWheelPoints = 40;

// What leaves the screen on top, as a swipe back or its back button would: Escape, the
// keyboard's Back key and Alt+Left.
bool isEscapeKey(const SDL_Keysym& key) {
    if (key.sym == SDLK_ESCAPE || key.sym == SDLK_AC_BACK) return true;
    return key.sym == SDLK_LEFT && (key.mod & KMOD_ALT) && !(key.mod & (KMOD_CTRL | KMOD_SHIFT));
}

// The drawing scale at which the screen's height in points fits the display's usable height
// (its work area less the window's frame), never above the scale asked for.
float fittingScale(float scale, gfx::Size points, int usableHeight) {
    if (usableHeight <= 0 || points.height <= 0) return scale;
    return std::min(scale, float(usableHeight) / points.height);
}

}  // namespace

struct WindowHost::Impl {
    const SdlLibrary& sdl;
    SDL_Window* window = nullptr;
    void* display = nullptr;  // Xlib's
    int connectionFd = -1;
    fnd::RunLoop::SourceId source = 0;
    fnd::RunLoop::SourceId observer = 0;
    fnd::RunLoop::TimerId frameTimer = 0;
    float scale = 2;   // the windows' drawing scale
    gfx::Size points;  // the screen's size in points
    // The screen's pixels, and where they lie in the window: centred, the rest black when the
    // window's proportions are not the screen's.
    int pixelWidth = 0, pixelHeight = 0;
    int offsetX = 0, offsetY = 0;
    InputRouter input;
    std::unique_ptr<ScreenCompositor> compositor;
    std::shared_ptr<Window> pointerWindow;  // the window a pressed button's finger is in
    // The display's generation when the screen last matched it (drawn, or found unchanged).
    mutable std::uint64_t checkedGeneration = 0;
    bool exposed = true;
    double lastFrame = -1;
    double firstFrame = -1;
    double firstWindowsFrame = -1;
    // Shown while no window of the application is visible; dropped once one is.
    gfx::ImagePtr launchPicture;
    std::uint64_t frames = 0;
    std::uint64_t polls = 0;
    double frameCost = 0;
    double inputPendingSince = -1;
    double lastLatency = -1;

    explicit Impl(const SdlLibrary& library) : sdl(library) {}

    ~Impl() {
        auto& loop = fnd::RunLoop::main();
        if (source) loop.removeSource(source);
        if (observer) loop.removeBeforeWaitObserver(observer);
        if (frameTimer) loop.cancel(frameTimer);
        // The video subsystem stays up until exit: closing it unloads the X libraries it
        // opened, and the next window would only load them again.
        if (window) sdl.DestroyWindow(window);
    }

    gfx::Point toPoints(int x, int y) const {
        return {float(x - offsetX) / scale, float(y - offsetY) / scale};
    }

    // The screen scaled to the window's size keeping its proportions, centred in it.
    void fitTo(int windowWidth, int windowHeight) {
        if (windowWidth <= 0 || windowHeight <= 0 || points.width <= 0 || points.height <= 0)
            return;
        const float fit =
            std::min(float(windowWidth) / points.width, float(windowHeight) / points.height);
        pixelWidth = std::min(windowWidth, int(std::lround(points.width * fit)));
        pixelHeight = std::min(windowHeight, int(std::lround(points.height * fit)));
        offsetX = (windowWidth - pixelWidth) / 2;
        offsetY = (windowHeight - pixelHeight) / 2;
        if (fit != scale || !compositor) {
            scale = fit;
            compositor = std::make_unique<ScreenCompositor>(scale);
        }
        exposed = true;
    }

    // Screen points in the window input goes to (the one a pressed button went down in).
    gfx::Point inPointerWindow(gfx::Point point) const {
        return pointerWindow ? pointerWindow->convertPoint_fromView(point, nullptr) : point;
    }
    // Input at a point goes to the topmost window that takes it there, as a finger's would.
    void routeTo(gfx::Point point) {
        pointerWindow = ScreenCompositor::windowAt(point);
        input.setWindow(pointerWindow);
    }

    void noteInput() {
        if (inputPendingSince < 0) inputPendingSince = steadySeconds();
    }

    // Whether events wait without reading the connection: in SDL's queue, or read by Xlib
    // (while drawing) and not yet taken by SDL.
    bool eventsWaiting() const {
        return sdl.HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || x11EventsAlreadyQueued(display) > 0;
    }

    // Handles every queued event; returns whether there were any.
    bool drainEvents() {
        SDL_Event event;
        bool any = false;
        ++polls;
        while (sdl.PollEvent(&event)) {
            any = true;
            handle(event);
        }
        return any;
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                fnd::RunLoop::main().stop();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    fitTo(e.window.data1, e.window.data2);
                else if (e.window.event == SDL_WINDOWEVENT_EXPOSED)
                    exposed = true;
                break;
            case SDL_MOUSEBUTTONDOWN: {
                if (e.button.button == SDL_BUTTON_X1) {
                    noteInput();
                    performEscape();
                    break;
                }
                if (e.button.button != SDL_BUTTON_LEFT) break;
                noteInput();
                gfx::Point at = toPoints(e.button.x, e.button.y);
                if (!input.isPointerDown()) routeTo(at);
                input.pointerDown(inPointerWindow(at));
                break;
            }
            case SDL_MOUSEMOTION:
                if (!input.isPointerDown()) break;
                noteInput();
                input.pointerMoved(inPointerWindow(toPoints(e.motion.x, e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button != SDL_BUTTON_LEFT) break;
                noteInput();
                input.pointerUp(inPointerWindow(toPoints(e.button.x, e.button.y)));
                break;
            case SDL_MOUSEWHEEL: {
                int x = 0, y = 0;
                sdl.GetMouseState(&x, &y);
                float notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -float(e.wheel.y)
                                                                            : float(e.wheel.y);
                noteInput();
                gfx::Point at = toPoints(x, y);
                if (!input.isPointerDown()) routeTo(at);
                // Wheel up shows what is above: the offset goes down.
                input.wheel(inPointerWindow(at), -notches * kWheelPoints);
                break;
            }
            case SDL_TEXTINPUT:
                noteInput();
                input.text(e.text.text);
                break;
            case SDL_KEYDOWN:
                if (isEscapeKey(e.key.keysym)) {
                    noteInput();
                    performEscape();
                } else if (auto key = editingKey(e.key.keysym.sym)) {
                    noteInput();
                    input.key(*key);
                }
                break;
            default:
                break;
        }
    }

    // Whether the launch picture is still what the screen shows (no window visible yet).
    bool showsLaunchPicture() const {
        return launchPicture && ScreenCompositor::visibleWindows().empty();
    }

    bool needsFrame() const {
        if (exposed) return true;
        // The picture stays until a window shows, and then goes at once.
        if (launchPicture) return !showsLaunchPicture();
        if (checkedGeneration == display::generation() && display::runningAnimations() == 0)
            return false;
        if (compositor->needsFrame()) return true;
        // Whatever changed is not on screen (a hidden window, a view outside any window).
        if (display::runningAnimations() == 0) checkedGeneration = display::generation();
        return false;
    }

    bool present() {
        double start = steadySeconds();
        SDL_Surface* target = sdl.GetWindowSurface(window);
        if (!target) return false;
        // The window's own image takes the screen straight when it has cairo's layout (the
        // usual 24-bit display); else a picture of the screen is copied over.
        // A window resized before its event arrived: the screen fits what it is now.
        if (target->w < offsetX + pixelWidth || target->h < offsetY + pixelHeight)
            fitTo(target->w, target->h);
        const SDL_PixelFormat* format = target->format;
        const bool direct = format->BytesPerPixel == 4 && format->Rmask == 0x00ff0000 &&
                            format->Gmask == 0x0000ff00 && format->Bmask == 0x000000ff &&
                            target->w >= offsetX + pixelWidth && target->h >= offsetY + pixelHeight;
        const bool launching = showsLaunchPicture();
        if (!launching && launchPicture) {
            // The first window replaces the picture everywhere.
            launchPicture.reset();
            exposed = true;
        }
        // Laid out first, so what layout changes counts among what changed.
        for (const auto& w : ScreenCompositor::visibleWindows())
            w->layoutIfNeeded();
        display::Damage changed = display::takeDamage();
        const bool letterboxed = target->w != pixelWidth || target->h != pixelHeight;
        if (exposed) {
            changed.kind = display::Damage::Kind::Everything;
            // The bands beside the screen.
            if (letterboxed) sdl.FillRect(target, nullptr, sdl.MapRGB(target->format, 0, 0, 0));
        }
        std::uint8_t* pixels = static_cast<std::uint8_t*>(target->pixels) +
                               std::size_t(offsetY) * std::size_t(target->pitch) +
                               std::size_t(offsetX) * 4;
        bool drawn = false;
        // The part of the window's pixels this frame wrote; the whole window unless only a
        // rectangle of the screen was drawn.
        std::optional<SDL_Rect> area;
        if (direct && launching) {
            gfx::Context context(pixels, pixelWidth, pixelHeight, target->pitch, scale);
            context.drawImage(launchPicture, Screen::main().bounds());
            drawn = context.isValid();
        } else if (direct) {
            drawn =
                compositor->composeInto(pixels, pixelWidth, pixelHeight, target->pitch, changed);
            const gfx::Rect drew = compositor->lastComposedArea();
            if (drawn && !exposed && drew != Screen::main().bounds())
                area = SDL_Rect{offsetX + int(std::lround(drew.x() * scale)),
                                offsetY + int(std::lround(drew.y() * scale)),
                                int(std::lround(drew.width() * scale)),
                                int(std::lround(drew.height() * scale))};
        }
        if (!drawn) {
            // The launch picture is copied as it is when it has the window's size.
            gfx::ImagePtr image = !launching ? compositor->compose()
                                  : launchPicture->pixelWidth() == pixelWidth &&
                                          launchPicture->pixelHeight() == pixelHeight
                                      ? launchPicture
                                      : nullptr;
            SDL_Surface* source =
                image ? sdl.CreateRGBSurfaceWithFormatFrom(
                            const_cast<std::uint8_t*>(image->data()), image->pixelWidth(),
                            image->pixelHeight(), 32, image->stride(), SDL_PIXELFORMAT_ARGB8888)
                      : nullptr;
            if (image && source) {
                sdl.SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
                SDL_Rect at{offsetX, offsetY, pixelWidth, pixelHeight};
                sdl.BlitSurface(source, nullptr, target, &at);
                sdl.FreeSurface(source);
                drawn = true;
            }
        }
        // What the drawing itself laid out is on this frame.
        checkedGeneration = display::generation();
        exposed = false;
        if (!drawn) sdl.FillRect(target, nullptr, sdl.MapRGB(target->format, 0, 0, 0));
        // Only what was drawn goes to the display: an idle screen's small changes cost little.
        if (!area || !drawn)
            sdl.UpdateWindowSurface(window);
        else if (area->w > 0 && area->h > 0)
            sdl.UpdateWindowSurfaceRects(window, &*area, 1);
        ++frames;
        double end = steadySeconds();
        if (firstFrame < 0) firstFrame = end;
        if (firstWindowsFrame < 0 && !launching && !ScreenCompositor::visibleWindows().empty())
            firstWindowsFrame = end;
        // Frames are paced from their starts, so drawing time is not added to the interval.
        lastFrame = start;
        frameCost += end - start;
        if (inputPendingSince >= 0) {
            lastLatency = end - inputPendingSince;
            inputPendingSince = -1;
        }
        return true;
    }

    // Draws now, or asks the loop to wake for the next display frame when one was just drawn.
    bool presentWhenDue() {
        if (!needsFrame()) return false;
        double now = steadySeconds();
        // The loop's timers wake on whole milliseconds, late rather than early: a frame a little
        // early keeps the pace at the display's rate instead of just under it.
        double due = lastFrame + kFrameSeconds - kFrameSlackSeconds;
        if (lastFrame >= 0 && now < due) {
            wakeAt(due - now);
            return false;
        }
        bool drawn = present();
        // An animation changes every frame without telling anyone: come back for the next one.
        if (display::runningAnimations() > 0) wakeAt(kFrameSeconds);
        return drawn;
    }

    void wakeAt(double delay) {
        if (frameTimer) return;
        frameTimer = fnd::RunLoop::main().schedule(fnd::Clock::nowSeconds() + delay,
                                                   [this] { frameTimer = 0; });
    }

    // `readable`: the connection has something to read. Otherwise (the loop about to sleep)
    // only events already read are taken: polling reads and flushes the connection, which an
    // idle loop turn (a timer, a task) need not pay for; what arrives wakes the loop.
    bool update(bool readable) {
        bool handled = (readable || eventsWaiting()) && drainEvents();
        bool drawn = presentWhenDue();
        // Drawing waits for the display's reply, and Xlib queues the events read with it
        // without the connection showing readable again: take them now rather than after the
        // next wake.
        if (eventsWaiting() && drainEvents()) handled = true;
        // What the events did, or the frame, may be what someone waiting on the loop checks for;
        // the wake makes the loop look again before it sleeps (and draw what is left to draw).
        if (handled || drawn) fnd::RunLoop::main().wake();
        return drawn;
    }
};

WindowHost::WindowHost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

WindowHost::~WindowHost() = default;

void WindowHost::prepareInBackground() {
    SdlLibrary::prepareInBackground();
}

std::unique_ptr<WindowHost> WindowHost::open(const Options& options) {
    // Decoded while the library may still be getting ready on its own thread.
    gfx::ImagePtr launchPicture;
    if (!options.launchImageName.empty() && ScreenCompositor::visibleWindows().empty()) {
        launchPicture = gfx::Image::named(options.launchImageName);
        if (!launchPicture)
            fnd::log::info("no launch picture %@ among the images", options.launchImageName);
    }
    std::string error;
    const SdlLibrary* library = SdlLibrary::ready(error);
    if (!library) {
        fnd::log::info("no desktop display (%@)", error);
        return nullptr;
    }
    const SdlLibrary& sdl = *library;
    auto impl = std::make_unique<Impl>(sdl);
    Screen& screen = Screen::main();
    const gfx::Size points = screen.bounds().size;
    impl->points = points;
    SDL_Rect usable{0, 0, 0, 0};
    if (sdl.GetDisplayUsableBounds(0, &usable) != 0) usable.h = 0;
    auto size = [&](float scale) {
        impl->scale = scale;
        impl->pixelWidth = int(std::lround(points.width * scale));
        impl->pixelHeight = int(std::lround(points.height * scale));
    };
    size(fittingScale(options.halfSize ? screen.scale() / 2 : screen.scale(), points, usable.h));
    // Centred in the usable area, so no panel covers its top.
    int y = usable.h > 0 ? usable.y + std::max(0, (usable.h - impl->pixelHeight) / 2)
                         : int(SDL_WINDOWPOS_CENTERED);
    // Resized, the window shows the whole screen scaled to fit (fitTo).
    impl->window =
        sdl.CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, y, impl->pixelWidth,
                         impl->pixelHeight, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!impl->window) {
        fnd::log::info("could not open a window (%@)", std::string(sdl.GetError()));
        return nullptr;
    }
    // A window manager's frame takes height of its own: shrink to fit with it.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (sdl.GetWindowBordersSize(impl->window, &top, &left, &bottom, &right) == 0 &&
        top + bottom > 0 && impl->pixelHeight + top + bottom > usable.h && usable.h > 0) {
        size(fittingScale(impl->scale, points, usable.h - top - bottom));
        sdl.SetWindowSize(impl->window, impl->pixelWidth, impl->pixelHeight);
        sdl.SetWindowPosition(impl->window, SDL_WINDOWPOS_CENTERED, usable.y + top);
    }
    impl->compositor = std::make_unique<ScreenCompositor>(impl->scale);
    impl->launchPicture = std::move(launchPicture);
    impl->connectionFd = x11ConnectionFd(sdl, impl->window);
    impl->display = x11Display(sdl, impl->window);
    if (impl->connectionFd < 0) {
        fnd::log::info("the window is not on an X11 display");
        return nullptr;
    }
    sdl.StartTextInput();

    Impl* raw = impl.get();
    auto& loop = fnd::RunLoop::main();
    impl->source = loop.addSource(impl->connectionFd, [raw] { raw->update(true); });
    impl->observer = loop.addBeforeWaitObserver([raw] { raw->update(false); });
    // The first frame does not wait for what the launch queued.
    raw->update(true);
    return std::unique_ptr<WindowHost>(new WindowHost(std::move(impl)));
}

gfx::Size WindowHost::pixelSize() const {
    return {float(impl_->pixelWidth), float(impl_->pixelHeight)};
}

float WindowHost::drawScale() const {
    return impl_->scale;
}

unsigned long WindowHost::nativeWindowId() const {
    return x11WindowId(impl_->sdl, impl_->window);
}

bool WindowHost::update() {
    return impl_->update(true);
}

std::uint64_t WindowHost::framesPresented() const {
    return impl_->frames;
}

std::uint64_t WindowHost::eventPolls() const {
    return impl_->polls;
}

bool WindowHost::isUpToDate() const {
    return !impl_->needsFrame();
}

double WindowHost::firstFrameSeconds() const {
    return impl_->firstFrame;
}

double WindowHost::firstWindowsFrameSeconds() const {
    return impl_->firstWindowsFrame;
}

double WindowHost::meanFrameCostSeconds() const {
    return impl_->frames ? impl_->frameCost / double(impl_->frames) : 0;
}

double WindowHost::lastInputToFrameSeconds() const {
    return impl_->lastLatency;
}

}  // namespace ui::desktop
