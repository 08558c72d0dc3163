#pragma once

#include <memory>
#include <string>

#include "ui/button.h"

namespace zorvan {

// A button whose tap first makes its target's statistics ids the pending click. A target and
// action added for touch-up-inside alone are kept by the button, which registers its own
// touchDown in their place; touchDown then tells the target (a QVStatisticsViewBase) about the
// click and sends it the action. Other events are registered unchanged.
class QVUIButton : public ui::Button {
  public:
    using ui::Button::Button;

    void addTarget(std::weak_ptr<fnd::Object> target, Action action, ui::ControlEvent events);
    void addTarget(std::weak_ptr<fnd::Object> target, std::string selector,
                   ui::ControlEvent events);
    template <class T, class S>
    void addTarget(const std::shared_ptr<T>& target, void (T::*method)(S&),
                   ui::ControlEvent events) {
        std::weak_ptr<T> weak = target;
        addTarget(std::weak_ptr<fnd::Object>(target),
                  Action([weak, method](ui::Control& c, const ui::Event*) {
                      auto* sender = dynamic_cast<S*>(&c);
                      if (auto t = weak.lock(); t && sender) ((*t).*method)(*sender);
                  }),
                  events);
    }
    template <class T>
    void addTarget(const std::shared_ptr<T>& target, void (T::*method)(), ui::ControlEvent events) {
        addTarget(std::weak_ptr<fnd::Object>(target), Action(fnd::bindWeak(target, method)),
                  events);
    }

    // The kept target's statistics first, then its action. A target that is not a statistics
    // view still gets its action.
    void touchDown(ui::Control& sender, const ui::Event* event = nullptr);

  private:
    void routeThroughTouchDown();

    std::weak_ptr<fnd::Object> target_;
    Action action_;
    std::string selector_;
    bool routed_ = false;
};

}  // namespace zorvan
