#pragma once

#include <memory>

#include "fnd/object.h"
#include "ui/touch.h"

namespace ui {

// An object in the responder chain: views, view controllers and the application. Touches a view
// does not handle travel up the chain (view, its controller, its superview ... window).
class Responder : public fnd::Object {
  public:
    // The next object up the chain; nullptr at its end.
    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

    // First responder: the one object (at most) that receives typed text. A responder that
    // cannot become first responder refuses.
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    static std::shared_ptr<Responder> currentFirstResponder();

    // Touch handling; the default hands the touches to the next responder.
    virtual void touchesBegan_withEvent(const TouchSet& touches, const Event* event);
    virtual void touchesMoved_withEvent(const TouchSet& touches, const Event* event);
    virtual void touchesEnded_withEvent(const TouchSet& touches, const Event* event);
    virtual void touchesCancelled_withEvent(const TouchSet& touches, const Event* event);

    // The escape gesture (Escape or a mouse's back button on the desktop): leave what is on
    // top, the way its own back or cancel button does. Asked along the chain from the view in
    // front until one answers true; the default does nothing and answers false.
    virtual bool accessibilityPerformEscape() { return false; }

  protected:
    // Drops this object as first responder without asking it (used when it leaves its window).
    void clearFirstResponder();
    // Told after clearFirstResponder took first responder away (text inputs end editing).
    virtual void firstResponderWasCleared() {}
};

}  // namespace ui
