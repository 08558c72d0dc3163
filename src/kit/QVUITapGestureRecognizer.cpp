/*
 * Builds a tap recogniser that keeps one target and either a callable action or a selector name,
 * and registers its own onTagSel as its handler. Each init overload sets one of the two and clears
 * the other, then calls actOnSelf. On a tap, onTagSel locks the target, marks a statistics view's
 * click first, and then runs the action or performs the selector.
 */
#include "kit/QVUITapGestureRecognizer.h"

#include "kit/QVStatisticsViewBase.h"
#include "ui/sender.h"

namespace zorvan {

std::shared_ptr<QVUITapGestureRecognizer> QVUITapGestureRecognizer::create(
    std::weak_ptr<fnd::Object> target, Action action) {
    auto recognizer = fnd::make<QVUITapGestureRecognizer>();
    recognizer->initWithTarget_action(std::move(target), std::move(action));
    return recognizer;
}

void QVUITapGestureRecognizer::initWithTarget_action(std::weak_ptr<fnd::Object> target,
                                                     Action action) {
    target_ = std::move(target);
    action_ = std::move(action);
    selector_.clear();
    actOnSelf();
}

void QVUITapGestureRecognizer::initWithTarget_action(std::weak_ptr<fnd::Object> target,
                                                     std::string selector) {
    target_ = std::move(target);
    action_ = nullptr;
    selector_ = std::move(selector);
    actOnSelf();
}

void QVUITapGestureRecognizer::actOnSelf() {
    // If the recogniser is initialised again, this guard stops onTagSel from being added a second
    // time, which would make each tap fire it twice.
    if (acting_) return;
    acting_ = true;
    std::weak_ptr<QVUITapGestureRecognizer> weak = weakSelf<QVUITapGestureRecognizer>();
    addTarget(weak_from_this(), fnd::bindWeak(weak, &QVUITapGestureRecognizer::onTagSel));
}

void QVUITapGestureRecognizer::onTagSel(ui::GestureRecognizer& recognizer) {
    auto target = target_.lock();
    if (!target) return;
    if (auto view = std::dynamic_pointer_cast<QVStatisticsViewBase>(target))
        view->setStatisticsInfo();
    // A stored action takes precedence over a selector; when neither is set, the tap only marks
    // the statistics.
    if (action_) {
        action_(recognizer);
    } else if (!selector_.empty()) {
        ui::performWithSender(*target, selector_, selectorForms());
    }
}

}  // namespace zorvan
