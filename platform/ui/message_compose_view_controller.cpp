/*
 * Provides the composer's single screen and a process-wide send flag. loadView installs a
 * ComposeScreen as root when nothing was pushed. On each appearance, the screen reads the
 * recipients and body back from its navigation controller. finishWithResult passes the result on
 * to the delegate.
 */
#include "ui/message_compose_view_controller.h"

#include <atomic>

#include "fnd/str.h"
#include "ui/label.h"
#include "ui/view.h"

namespace ui {

namespace {

// One function-local static shared by every composer, false until setCanSendText; atomic so reads
// and writes from different threads do not race.
std::atomic<bool>& canSend() {
    static std::atomic<bool> can{false};
    return can;
}

// The composer's one screen: who to, and the text.
class ComposeScreen : public ViewController {
  public:
    ComposeScreen() { setTitle("New Message"); }
    void viewDidLoad() override {
        auto label = std::make_shared<Label>(gfx::Rect{15, 10, view()->bounds().width() - 30, 200});
        label->setNumberOfLines(0);
        label->setAutoresizingMask(AutoresizingMask::FlexibleWidth);
        label_ = label;
        view()->addSubview(label);
    }
    void viewWillAppear(bool animated) override {
        ViewController::viewWillAppear(animated);
        // The label is filled only when the screen sits in a MessageComposeViewController and
        // viewDidLoad has already made the label.
        auto owner =
            std::dynamic_pointer_cast<MessageComposeViewController>(navigationController());
        if (!owner || !label_) return;
        // Recipients {"a","b"} with body "hi" show as "To: a, b", a blank line, then "hi".
        label_->setText("To: " + fnd::str::join(owner->recipients(), ", ") + "\n\n" +
                        owner->body());
        label_->sizeToFit();
    }

  private:
    std::shared_ptr<Label> label_;
};

}  // namespace

MessageComposeViewController::MessageComposeViewController() = default;

void MessageComposeViewController::loadView() {
    // Runs before the base loadView so a root screen exists when the navigation view is built; a
    // root set earlier is kept.
    if (viewControllers().empty()) initWithRootViewController(std::make_shared<ComposeScreen>());
    NavigationController::loadView();
}

bool MessageComposeViewController::canSendText() {
    return canSend();
}

void MessageComposeViewController::setCanSendText(bool can) {
    canSend() = can;
}

void MessageComposeViewController::finishWithResult(MessageComposeResult result) {
    // Keeps the composer alive through the delegate call in case the delegate releases it.
    auto keep = weak_from_this().lock();
    fnd::withDelegate(composeDelegate_, [&](MessageComposeViewControllerDelegate& d) {
        d.messageComposeViewController_didFinishWithResult(*this, result);
    });
}

}  // namespace ui
