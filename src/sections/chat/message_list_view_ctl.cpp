/*
 * Runs the conversation list screen. create builds the controller, and init_with_id ties it to a
 * group model and to the connection-state notification. viewDidLoad then builds the table and the
 * notice strip and registers the screen as the connection's state delegate. Model changes reload
 * the table on the main thread, and state notices show or hide the strip and refit the table under
 * it. A tap tells the model which pair was opened before asking the navigation delegate to open
 * the chat.
 */
#include "sections/chat/message_list_view_ctl.h"

#include <algorithm>

#include "fnd/dispatch.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "kit/chat_screen_parts.h"
#include "kit/create_active_factory.h"
#include "sections/chat/message_list_tbl_cell.h"
#include "sections/chat/message_list_tool_view.h"
#include "service/chat/mtqq_fun.h"
#include "ui/view.h"

namespace zorvan {

message_list_view_ctl::~message_list_view_ctl() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    // Detaching the table and the model stops them from calling back into a screen that is being
    // destroyed.
    if (table_) {
        table_->setDataSource({});
        table_->setDelegate({});
    }
    if (model_) model_->setData_delegate({});
    // Expired means it was this screen (it is going); a newer list keeps its place.
    if (mtqq_fun::state_delegate.expired()) mtqq_fun::state_delegate.reset();
}

std::shared_ptr<message_list_view_ctl> message_list_view_ctl::create(const std::string& ownId) {
    auto screen = fnd::make<message_list_view_ctl>();
    // init_with_id calls shared_from_this, so it can only run once a shared pointer owns the
    // object, which create ensures.
    screen->init_with_id(ownId);
    return screen;
}

void message_list_view_ctl::init_with_id(const std::string& ownId) {
    ownId_ = ownId;
    model_ = message_group_model::create(ownId);
    model_->setData_delegate(
        std::dynamic_pointer_cast<message_group_data_change_delegate>(shared_from_this()));
    fnd::NotificationCenter::defaultCenter().observe(self<message_list_view_ctl>(),
                                                     mtqq_fun::kStateNotification,
                                                     &message_list_view_ctl::state_change);
}

void message_list_view_ctl::viewDidLoad() {
    navigation_tag_view_controller::viewDidLoad();
    init_view();
}

void message_list_view_ctl::init_view() {
    auto root = view();
    const float sb = chat_parts::statusHeight();
    const gfx::Rect bounds = root->bounds();
    // The table starts below the 88-unit top bar and the status area and ends 102 units above the
    // bottom. Its height is the bounds less 190 units and the status height, and 88 units plus the
    // status height of that lie above it.
    table_ = fnd::make<ui::TableView>(gfx::Rect{0, design_units(88) + sb, bounds.width(),
                                                bounds.height() - design_units(190) - sb},
                                      ui::TableViewStyle::Plain);
    table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table_->setBackgroundColor(gfx::Color::clearColor());
    table_->setDataSource(std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this()));
    table_->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
    root->addSubview(table_);
    strip_ = message_list_tool_view::create();
    // The strip is added after the table so it is drawn over it.
    root->addSubview(strip_);
    // The strip starts hidden, so this call leaves the table at its home top.
    fitTableUnderStrip();
    mtqq_fun::state_delegate =
        std::dynamic_pointer_cast<mqtt_connnect_state_delegate>(shared_from_this());
}

void message_list_view_ctl::message_group_data_change() {
    auto reload = fnd::bindWeak(self<message_list_view_ctl>(), &message_list_view_ctl::reloadTable);
    // The model may report from another thread. On the main thread the reload runs at once;
    // elsewhere it is queued, and the weak binding skips it if the screen has gone.
    if (fnd::dispatch::main()->isCurrent())
        reload();
    else
        fnd::dispatch::async_main(reload);
}

void message_list_view_ctl::reloadTable() {
    if (table_) table_->reloadData();
}

void message_list_view_ctl::state_change(const fnd::Notification& notification) {
    // Notices whose value is not a number are ignored.
    if (!notification.value.is_number()) return;
    const int state = notification.value.get<int>();
    // The poster is the connection thread; it never waits for the screen.
    fnd::dispatch::async_main(fnd::bindWeak(self<message_list_view_ctl>(),
                                            &message_list_view_ctl::set_connect_state, state));
}

void message_list_view_ctl::set_connect_state(int state) {
    if (!strip_) return;
    if (state == 2) strip_->setHidden(true);
    if (state == 0) strip_->setHidden(false);
    // The table is refit after every notice; when its frame already matches, the refit returns
    // early.
    fitTableUnderStrip();
}

// While the network notice shows, the list starts below it, so no conversation lies under it.
void message_list_view_ctl::fitTableUnderStrip() {
    if (!table_ || !strip_) return;
    const float home = design_units(88) + chat_parts::statusHeight();
    // When the strip shows at home with its 80-unit height, its bottom is at 168 units plus the
    // status height. The table top moves there and its height drops by 80 units; once the strip is
    // hidden again, the top returns to home. The max keeps the top from ever rising above home.
    const float top = strip_->isHidden() ? home : std::max(home, strip_->frame().maxY());
    const gfx::Rect f = table_->frame();
    if (f.y() == top) return;
    // Only the top moves and the bottom edge stays put; the height floors at 0 if the strip
    // reaches past the table's bottom.
    table_->setFrame({f.x(), top, f.width(), std::max(0.0f, f.maxY() - top)});
}

int message_list_view_ctl::tableView_numberOfRowsInSection(ui::TableView&, int) {
    // One row per conversation held by the model; the section index is ignored.
    return model_->get_talk_num();
}

std::optional<float> message_list_view_ctl::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
    return design_units(message_list_tbl_cell::kRowHeight);
}

std::shared_ptr<ui::TableViewCell> message_list_view_ctl::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell =
        table.dequeueReusableCell<message_list_tbl_cell>(message_list_tbl_cell::kIdentifier);
    // A new cell is made when none is free for reuse.
    if (!cell) cell = message_list_tbl_cell::create();
    auto row = model_->get_message_list_data_at_index(path.row);
    // A partner whose name has not arrived yet still shows who it is.
    std::string name = row->_name().value_or("");
    if (name.empty()) name = "用户" + row->_userid();
    cell->refresh_tbl_with_header_name_detail_time_unread_count_conf_count(
        chat_parts::pictureAt(row->_header_path()), name, row->_detail(), row->_time(),
        row->_unread_count(), row->_conf_count());
    return cell;
}

void message_list_view_ctl::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                              const ui::IndexPath& path) {
    // The model is told of the opened pair before navigation starts.
    auto row = model_->get_message_list_data_at_index(path.row);
    model_->post_state_with_send_receive(ownId_, row->_userid());
    const std::string own = ownId_;
    fnd::withDelegate(delegate_, [&](nav_request_delegate& d) {
        // The delegate gets the cached name or an empty string, not the fallback name the row
        // displays.
        d.chet_list_with_send_id_with_rec_id_with_name(own, row->_userid(),
                                                       row->_name().value_or(""));
    });
}

}  // namespace zorvan
