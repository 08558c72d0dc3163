#include "kit/base_nav_swipe_view_controller.h"

#include "ui/swipe_gesture_recognizer.h"
#include "ui/view.h"

namespace zorvan {

base_nav_swipe_view_controller::~base_nav_swipe_view_controller() {
    // The view may outlive the screen (a container still holding it); leave no swipe on it.
    auto recognizer = ges_.lock();
    if (recognizer && viewIfLoaded()) viewIfLoaded()->removeGestureRecognizer(recognizer.get());
}

void base_nav_swipe_view_controller::viewDidLoad() {
    QVStatisticsViewControllerBase::viewDidLoad();
    auto recognizer = fnd::make<ui::SwipeGestureRecognizer>();
    recognizer->setDirection(ui::SwipeDirection::Right);
    recognizer->addTarget(self<base_nav_swipe_view_controller>(),
                          &base_nav_swipe_view_controller::handleSwipes);
    view()->addGestureRecognizer(recognizer);
    ges_ = recognizer;
}

void base_nav_swipe_view_controller::handleSwipes(ui::SwipeGestureRecognizer&) {
    close_view();
}

}  // namespace zorvan
