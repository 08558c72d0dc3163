#pragma once

#include <memory>
#include <string>

#include "ui/tap_gesture_recognizer.h"

namespace zorvan {

// A tap recogniser that first makes its target's statistics ids the pending click: it keeps
// the target and action it is made with, acts on itself with onTagSel, which tells the target
// (a QVStatisticsViewBase) about the click and then sends it the action.
class QVUITapGestureRecognizer : public ui::TapGestureRecognizer {
  public:
    // Made and initialised in one step.
    static std::shared_ptr<QVUITapGestureRecognizer> create(std::weak_ptr<fnd::Object> target,
                                                            Action action);
    template <class T, class R>
    static std::shared_ptr<QVUITapGestureRecognizer> create(const std::shared_ptr<T>& target,
                                                            void (T::*method)(R&)) {
        std::weak_ptr<T> weak = target;
        return create(std::weak_ptr<fnd::Object>(target), [weak, method](ui::GestureRecognizer& g) {
            auto* sender = dynamic_cast<R*>(&g);
            if (auto t = weak.lock(); t && sender) ((*t).*method)(*sender);
        });
    }

    void initWithTarget_action(std::weak_ptr<fnd::Object> target, Action action);
    void initWithTarget_action(std::weak_ptr<fnd::Object> target, std::string selector);

    // The kept target's statistics first, then its action. A target that is not a statistics
    // view still gets its action.
    void onTagSel(ui::GestureRecognizer& recognizer);

  private:
    void actOnSelf();

    std::weak_ptr<fnd::Object> target_;
    Action action_;
    std::string selector_;
    bool acting_ = false;
};

}  // namespace zorvan
