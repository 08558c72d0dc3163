#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/navigation_controller.h"

namespace ui {

class MessageComposeViewController;

// Numbered as on the phone platform.
enum class MessageComposeResult { Cancelled = 0, Sent = 1, Failed = 2 };

class MessageComposeViewControllerDelegate {
  public:
    virtual ~MessageComposeViewControllerDelegate() = default;
    virtual void messageComposeViewController_didFinishWithResult(MessageComposeViewController&,
                                                                  MessageComposeResult) {}
};

// The text-message composer's stand-in: it keeps what the screen fills in (recipients, body,
// subject, the bar's tint) and shows them as a plain screen; there is no messaging service
// here, so canSendText answers what was set (no by default). finishWithResult is the user's
// send or cancel, told to the delegate (tests drive it).
class MessageComposeViewController : public NavigationController {
  public:
    MessageComposeViewController();

    static bool canSendText();
    static void setCanSendText(bool can);

    const std::weak_ptr<MessageComposeViewControllerDelegate>& messageComposeDelegate() const {
        return composeDelegate_;
    }
    void setMessageComposeDelegate(std::weak_ptr<MessageComposeViewControllerDelegate> delegate) {
        composeDelegate_ = std::move(delegate);
    }
    const std::vector<std::string>& recipients() const { return recipients_; }
    void setRecipients(std::vector<std::string> recipients) { recipients_ = std::move(recipients); }
    const std::string& body() const { return body_; }
    void setBody(std::string body) { body_ = std::move(body); }
    const std::string& subject() const { return subject_; }
    void setSubject(std::string subject) { subject_ = std::move(subject); }

    void finishWithResult(MessageComposeResult result);
    void loadView() override;

  private:
    std::weak_ptr<MessageComposeViewControllerDelegate> composeDelegate_;
    std::vector<std::string> recipients_;
    std::string body_;
    std::string subject_;
};

}  // namespace ui
