/*
 * Shows the notification settings as six fixed rows: a spacer, the remote-notification status, an
 * explanation, the vibrate and sound switches, and a second explanation. The settings dictionary
 * is loaded from general_fun once when the view loads. Each switch change writes one key and
 * stores the whole dictionary back. Every row has its own reuse identifier. Each cell is built
 * with all its subviews, and cellForRow shows, hides and fills them for that row.
 */
#include "sections/mine/settings/notify_set_view_ctl.h"

#include "fnd/format.h"
#include "fnd/json.h"
#include "gfx/font.h"
#include "kit/create_active_factory.h"
#include "kit/general_fun.h"
#include "ui/label.h"
#include "ui/switch.h"

namespace zorvan {

namespace {

constexpr int kNotifyRowCount = 6;
// Heights are in design units, indexed by row, and converted when the table asks for them.
constexpr float kNotifyRowHeights[kNotifyRowCount] = {21, 91, 171, 91, 91, 141};

struct NotifyRowText {
    const char* text;
    gfx::Rect frame;  // design units
    bool explanation;
};

// Text frames are in design units and indexed by row like the heights. Rows 2 and 5 have
// explanation set, which gives them dark grey text.
const NotifyRowText kNotifyRows[kNotifyRowCount] = {
    {"", {30, 0, 580, 21}, false},
    {"接收新消息通知", {30, 0, 640, 91}, false},
    {"如果你要关闭或开启Zorvan的新消息通知，请在iPhone的“设置”-"
     "“通知”功能中，找到应用程序“Zorvan”更改。",
     {30, 0, 580, 171},
     true},
    {"震动", {30, 0, 580, 91}, false},
    {"声音", {30, 0, 580, 91}, false},
    {"当Zorvan在运行时，你可以设置是否需要声音或者振动。", {30, 0, 580, 90}, true},
};

gfx::Rect notifyUnits(const gfx::Rect& r) {
    return {design_units(r.origin.x), design_units(r.origin.y), design_units(r.size.width),
            design_units(r.size.height)};
}

}  // namespace

notify_set_view_ctl::~notify_set_view_ctl() {
    if (tbl_view_) {
        tbl_view_->setDataSource({});
        tbl_view_->setDelegate({});
    }
}

void notify_set_view_ctl::viewDidLoad() {
    my_set_base_view_ctl::viewDidLoad();
    const float barBottom = addTopBar("系统设置");
    notify_dic_ = general_fun::return_tool_setting();
    // A non-object is replaced by an empty object, so the key look-ups below find nothing.
    if (!notify_dic_.is_object()) notify_dic_ = nlohmann::json::object();
    // Row heights are served from this copy, not from the constant table.
    cell_height_array_.assign(std::begin(kNotifyRowHeights), std::end(kNotifyRowHeights));

    // The table fills the view from the bar's bottom edge down.
    tbl_view_ = fnd::make<ui::TableView>(gfx::Rect{0, barBottom, view()->bounds().size.width,
                                                   view()->bounds().size.height - barBottom},
                                         ui::TableViewStyle::Plain);
    tbl_view_->setBackgroundColor(gfx::Color::clearColor());
    tbl_view_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tbl_view_->setDataSource(
        std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this()));
    tbl_view_->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
    view()->addSubview(tbl_view_);
}

int notify_set_view_ctl::tableView_numberOfRowsInSection(ui::TableView&, int) {
    // The section is ignored, so every section reports all six rows.
    return kNotifyRowCount;
}

std::optional<float> notify_set_view_ctl::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& path) {
    // Out-of-range rows get a height of 0.
    if (path.row < 0 || path.row >= int(cell_height_array_.size())) return 0.0f;
    return design_units(cell_height_array_[std::size_t(path.row)]);
}

// Every cell receives the text label, the status label, one switch and a separator, whatever its
// row. Text may wrap to three lines for the explanations.
std::shared_ptr<ui::TableViewCell> notify_set_view_ctl::makeCell(int row, const std::string& id) {
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, id);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto content = cell->contentView();

    auto text = fnd::make<ui::Label>();
    text->setTag(kTextTag);
    text->setNumberOfLines(3);
    text->setFont(gfx::Font::systemFont(design_units(30)));
    text->setTextAlignment(gfx::TextAlignment::Left);
    text->setBackgroundColor(gfx::Color::clearColor());
    content->addSubview(text);

    auto status = fnd::make<ui::Label>(notifyUnits({30, 0, 580, 91}));
    status->setTag(kStatusTag);
    status->setFont(gfx::Font::systemFont(design_units(30)));
    status->setTextAlignment(gfx::TextAlignment::Right);
    status->setBackgroundColor(gfx::Color::clearColor());
    status->setTextColor(gfx::Color::rgba(0.7f, 0.7f, 0.7f));
    content->addSubview(status);

    auto toggle = fnd::make<ui::Switch>();
    toggle->setFrame(notifyUnits({510, 20, 100, 51}));
    // Row 4 gets the sound tag and every other row the vibrate tag. The tag later tells
    // switchAction which key to write.
    toggle->setTag(row == 4 ? kSoundSwitchTag : kVibrateSwitchTag);
    toggle->setOnTintColor(gfx::Color::rgb255(252, 44, 101));
    toggle->addTarget(self<notify_set_view_ctl>(), &notify_set_view_ctl::switchAction,
                      ui::ControlEvent::ValueChanged);
    content->addSubview(toggle);

    // The line sits on the last unit of its row; for row 1 that is y 90 of 91. It is set only
    // once, which holds because a cell is only ever reused for its own row.
    auto line = fnd::make<ui::View>(notifyUnits({0, kNotifyRowHeights[row] - 1, 640, 1}));
    line->setTag(kSeparatorTag);
    line->setBackgroundColor(gfx::Color::rgb255(210, 210, 210));
    content->addSubview(line);
    return cell;
}

std::shared_ptr<ui::TableViewCell> notify_set_view_ctl::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    // Any out-of-range row is drawn as row 0, the spacer.
    const int row = path.row < 0 || path.row >= kNotifyRowCount ? 0 : path.row;
    // One identifier per row, e.g. "notify_setting_3", so a dequeued cell was always built by
    // makeCell for this same row.
    const std::string id = fnd::format("notify_setting_%d", row);
    auto cell = table.dequeueReusableCellWithIdentifier(id);
    if (!cell) cell = makeCell(row, id);

    const NotifyRowText& line = kNotifyRows[row];
    const bool spacer = row == 0;
    // Rows 0 and 2 are clear and all other rows, row 5 included, are white.
    const bool white = !spacer && row != 2;
    cell->setBackgroundColor(white ? gfx::Color::whiteColor() : gfx::Color::clearColor());
    cell->contentView()->setBackgroundColor(white ? gfx::Color::whiteColor()
                                                  : gfx::Color::clearColor());

    if (auto text = std::dynamic_pointer_cast<ui::Label>(cell->viewWithTag(kTextTag))) {
        text->setHidden(spacer);
        text->setFrame(notifyUnits(line.frame));
        text->setText(line.text);
        text->setTextColor(line.explanation ? gfx::Color::darkGrayColor()
                                            : gfx::Color::blackColor());
    }
    if (auto status = std::dynamic_pointer_cast<ui::Label>(cell->viewWithTag(kStatusTag))) {
        status->setHidden(row != 1);
        // Shown only on row 1. The text reflects whether remote_notify_setting equals 1.
        status->setText(fnd::json::intValue(notify_dic_, "remote_notify_setting") == 1 ? "已开启"
                                                                                       : "未开启");
    }
    // Finds the switch under the same tag makeCell gave it for this row.
    const int switchTag = row == 4 ? kSoundSwitchTag : kVibrateSwitchTag;
    if (auto toggle = std::dynamic_pointer_cast<ui::Switch>(cell->viewWithTag(switchTag))) {
        // Visible only on rows 3 and 4, set on when msgvibrate or msgsound equals 1.
        toggle->setHidden(row != 3 && row != 4);
        if (row == 3) toggle->setOn(fnd::json::intValue(notify_dic_, "msgvibrate") == 1);
        if (row == 4) toggle->setOn(fnd::json::intValue(notify_dic_, "msgsound") == 1);
    }
    return cell;
}

void notify_set_view_ctl::switchAction(ui::Switch& sender) {
    // Any tag other than the vibrate tag writes msgsound.
    const char* key = sender.tag() == kVibrateSwitchTag ? "msgvibrate" : "msgsound";
    // Stored as 1 or 0, and the whole dictionary is saved, not just this key.
    notify_dic_[key] = sender.isOn() ? 1 : 0;
    general_fun::set_sound_tool_info(notify_dic_);
}

}  // namespace zorvan
