/*
 * Routes TouchUpInside through one registered handler, so that when the target is a statistics
 * view it records its click before the real action runs. Other events go to the base button
 * unchanged. Only the latest TouchUpInside target, with its action or selector, is kept; a later
 * addTarget for that event replaces the earlier one.
 */
#include "kit/QVUIButton.h"

#include "kit/QVStatisticsViewBase.h"
#include "ui/sender.h"

namespace zorvan {

void QVUIButton::addTarget(std::weak_ptr<fnd::Object> target, Action action,
                           ui::ControlEvent events) {
    if (events != ui::ControlEvent::TouchUpInside) {
        ui::Button::addTarget(std::move(target), std::move(action), events);
        return;
    }
    target_ = std::move(target);
    action_ = std::move(action);
    // The action and the selector forms clear each other, so touchDown uses only the newest.
    selector_.clear();
    routeThroughTouchDown();
}

void QVUIButton::addTarget(std::weak_ptr<fnd::Object> target, std::string selector,
                           ui::ControlEvent events) {
    if (events != ui::ControlEvent::TouchUpInside) {
        ui::Button::addTarget(std::move(target), std::move(selector), events);
        return;
    }
    target_ = std::move(target);
    action_ = nullptr;
    selector_ = std::move(selector);
    routeThroughTouchDown();
}

void QVUIButton::routeThroughTouchDown() {
    // One registration serves every later target: touchDown reads the kept one.
    if (routed_) return;
    // Set before registering, so repeated addTarget calls add no second handler.
    routed_ = true;
    std::weak_ptr<QVUIButton> weak = weakSelf<QVUIButton>();
    // The handler reaches the button through a weak pointer, and always reads the target kept at
    // that moment.
    ui::Button::addTarget(weak_from_this(), Action(fnd::bindWeak(weak, &QVUIButton::touchDown)),
                          ui::ControlEvent::TouchUpInside);
}

void QVUIButton::touchDown(ui::Control& sender, const ui::Event* event) {
    auto target = target_.lock();
    // Once the target is gone, the tap does nothing, not even the action.
    if (!target) return;
    // The click is recorded before the action so whatever the action does next finds it already
    // pending in the data centre.
    if (auto view = std::dynamic_pointer_cast<QVStatisticsViewBase>(target))
        view->setStatisticsInfo();
    if (action_) {
        action_(sender, event);
    } else if (!selector_.empty()) {
        ui::performWithSender(*target, selector_, selectorForms());
    }
}

}  // namespace zorvan
