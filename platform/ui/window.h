#pragma once

#include <memory>
#include <vector>

#include "ui/view.h"

namespace ui {

class ViewController;

// The root of a view tree on the screen. A window starts hidden; makeKeyAndVisible shows it
// and makes it the application's key window. Touches enter here (sendEvent): a touch-down is
// hit-tested to its view, the gesture recognisers of that view and its ancestors see each
// change first, then the view does (unless a recogniser took the touch away).
class Window : public View {
  public:
    Window();
    explicit Window(const gfx::Rect& frame);
    ~Window() override;

    // The live windows, oldest first.
    static std::vector<std::shared_ptr<Window>> allWindows();

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    float windowLevel() const { return level_; }
    void setWindowLevel(float level) { level_ = level; }

    // Installing a controller loads its view at once and puts it in the window, sized to fill
    // it (below the status bar before system version 7).
    const std::shared_ptr<ViewController>& rootViewController() const { return root_; }
    void setRootViewController(std::shared_ptr<ViewController> controller);

    void sendEvent(const Event& event);

    std::shared_ptr<Responder> nextResponder() const override;

  protected:
    virtual void becomeKeyWindow() {}
    virtual void resignKeyWindow() {}

  private:
    friend class Application;

    void beginTouch(const std::shared_ptr<Touch>& touch, const Event& event);
    void deliverToRecognizers(TouchPhase phase, const TouchSet& touches, const Event& event);
    void deliverToViews(TouchPhase phase, const TouchSet& touches, const Event& event);
    gfx::Rect rootViewFrame() const;

    std::shared_ptr<ViewController> root_;
    float level_ = 0;
    // The last lift-off, for counting taps.
    gfx::Point lastTapLocation_;
    double lastTapTime_ = -1e9;
    int lastTapCount_ = 0;
};

}  // namespace ui
