#pragma once

#include <memory>
#include <string>

#include "kit/nav_request_delegate.h"
#include "kit/navigation_tag_view_controller.h"
#include "sections/chat/message_group_model.h"
#include "service/chat/mtqq_fun.h"
#include "ui/table_view.h"

namespace fnd {
struct Notification;
}

namespace zorvan {

class message_list_tool_view;

// The conversation list: one row per partner, newest first, under the strip that shows while
// the chat connection is down. A tap asks the delegate (the messages navigation) to open the
// chat. It is the chat connection's state delegate while it lives. Main thread; the connection
// notice may come from any thread and moves there.
class message_list_view_ctl : public navigation_tag_view_controller,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public message_group_data_change_delegate,
                              public mqtt_connnect_state_delegate {
  public:
    ~message_list_view_ctl() override;
    void init_with_id(const std::string& ownId);
    static std::shared_ptr<message_list_view_ctl> create(const std::string& ownId);

    void viewDidLoad() override;

    void message_group_data_change() override;
    void state_change(const fnd::Notification& notification);
    // 2 hides the strip, 0 shows it; any other value leaves it.
    void set_connect_state(int state);

    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath&) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;

    const nav_request_ref& delegate() const { return delegate_; }
    void setDelegate(nav_request_ref d) { delegate_ = std::move(d); }
    const std::shared_ptr<message_group_model>& _group_model() const { return model_; }
    const std::shared_ptr<ui::TableView>& _friend_tbl() const { return table_; }
    const std::shared_ptr<message_list_tool_view>& _tool_view() const { return strip_; }
    const std::string& _send_id() const { return ownId_; }

  private:
    void init_view();
    void reloadTable();
    void fitTableUnderStrip();

    std::string ownId_;
    std::shared_ptr<message_group_model> model_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<message_list_tool_view> strip_;
    nav_request_ref delegate_;
};

}  // namespace zorvan
