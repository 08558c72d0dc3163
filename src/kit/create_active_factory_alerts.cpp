// The application's alerts: fixed Chinese button texts, shown at once and kept alive by the
// alert system until a button is tapped.
#include "kit/create_active_factory.h"

#include "ui/alert_view.h"

namespace zorvan {

// Shared by every alert builder here: a non-empty other title becomes the single extra button, an
// empty one leaves only the cancel button, and the tag is set before show so a delegate serving
// several alerts can tell them apart.
void create_active_factory::show_alert(const std::string& title, const std::string& message,
                                       const AlertDelegatePtr& delegate, const std::string& cancel,
                                       const std::string& other, int tag) {
    std::vector<std::string> others;
    if (!other.empty()) others.push_back(other);
    auto alert = fnd::make<ui::AlertView>();
    alert->initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        title, message, delegate, cancel, others);
    alert->setTag(tag);
    alert->show();
}

// No delegate and tag 0, so no one is told which button was tapped.
void create_active_factory::showAlterWithTitle(const std::string& message) {
    show_alert("提示", message, nullptr, "确认", "", 0);
}

void create_active_factory::create_alertview_with_title_with_delegate_with_tag(
    const std::string& message, const AlertDelegatePtr& delegate, int tag) {
    show_alert("提示", message, delegate, "确认", "", tag);
}

void create_active_factory::create_alertview_with_title_with_message_with_delegate_with_tag(
    const std::string& title, const std::string& message, const AlertDelegatePtr& delegate,
    int tag) {
    // Two buttons, with 确认 in the cancel slot and 取消 as the extra button, so delegates must read
    // the button index with that order in mind.
    show_alert(title, message, delegate, "确认", "取消", tag);
}

void create_active_factory::create_zip_update_alertview_with_title_with_delegate_with_tag(
    const std::string& message, const AlertDelegatePtr& delegate, int tag) {
    show_alert("更新提示", message, delegate, "取消", "确定", tag);
}

void create_active_factory::create_icloud_alertview_with_title_with_message_with_delegate_with_tag(
    const std::string& title, const std::string& message, const AlertDelegatePtr& delegate,
    int tag) {
    // The same two texts as the retry variant below but in opposite slots: here 是 is the cancel
    // button, there 否 is. A delegate handling both must use the tag to know which builder made the
    // alert.
    show_alert(title, message, delegate, "是", "否", tag);
}

void create_active_factory::create_retry_alertview_with_title_with_message_with_delegate_with_tag(
    const std::string& title, const std::string& message, const AlertDelegatePtr& delegate,
    int tag) {
    show_alert(title, message, delegate, "否", "是", tag);
}

void create_active_factory::
    create_relogin_icloudalertview_with_title_with_message_with_delegate_with_tag(
        const std::string& title, const std::string& message, const AlertDelegatePtr& delegate,
        int tag) {
    show_alert(title, message, delegate, "重新登录", "确定", tag);
}

void create_active_factory::
    create_retry_icloudalertview_with_title_with_message_with_delegate_with_tag(
        const std::string& title, const std::string& message, const AlertDelegatePtr& delegate,
        int tag) {
    show_alert(title, message, delegate, "重试", "确定", tag);
}

void create_active_factory::create_update_alertview_with_title_with_message_with_delegate_with_tag(
    const std::string& title, const std::string& message, const AlertDelegatePtr& delegate,
    int tag) {
    // Same pattern: the first text goes in the cancel slot and the second becomes the extra
    // button.
    show_alert(title, message, delegate, "现在更新", "不再提醒", tag);
}

}  // namespace zorvan
