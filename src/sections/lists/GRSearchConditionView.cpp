/*
 * Builds a three-button condition bar, opens an option table under it, and turns a chosen option
 * into a search condition posted through the notification center. A button tap goes through
 * changeCondition to resetConditionBarStatusWithTag, which recolours the buttons, flags the arrow
 * and opens or closes the view. The table reads selectConditionTag_ to know which condition's rows
 * to show. A row choice stores its label in condition_dic_, maps each chosen label to its service
 * value through reflect_condition_dic_, and posts a fresh GRSearchConditionData tagged with the
 * bar's serial number. It then closes the list by calling the reset with the same tag.
 * initWithFrame_data must run on an object already held by a shared pointer, since building the
 * bar calls shared_from_this.
 */
#include "sections/lists/GRSearchConditionView.h"

#include <atomic>

#include <nlohmann/json.hpp>
#include "fnd/format.h"
#include "fnd/notification_center.h"
#include "kit/create_active_factory.h"
#include "sections/lists/GRConditionCell.h"
#include "service/GRSearchConditionData.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/index_path.h"
#include "ui/label.h"
#include "ui/table_view.h"

namespace zorvan {

namespace {

using factory = create_active_factory;

const gfx::Color kConditionChosenColor = gfx::Color::rgb255(255, 73, 120);
// A static empty list, so optionsForTag can return a reference for an unknown tag.
const std::vector<std::string> kNoConditionOptions;

// Serial numbers start at 1 and rise by one for each bar built; the atomic keeps two bars built on
// different threads from getting the same id.
long long nextConditionBarId() {
    static std::atomic<long long> serial{0};
    return ++serial;
}

}  // namespace

GRSearchConditionView::GRSearchConditionView() : barId_(nextConditionBarId()) {}

void GRSearchConditionView::initWithFrame(const gfx::Rect& frame) {
    gfx::Rect bar = frame;
    bar.size.height = design_units(80);
    setFrame(bar);
}

void GRSearchConditionView::initWithFrame_data(const gfx::Rect& frame,
                                               std::shared_ptr<GRSearchConditionData> data) {
    initWithFrame(frame);
    // -1 matches no tag, so the first tap on any button opens the list rather than closing it.
    selectConditionTag_ = -1;

    price_array_ = {"价格不限", "10-300元", "301-500元", "501-800元", "800元以上"};
    time_array_ = {"时间不限", "2小时", "4小时"};
    order_array_ = {"默认排序", "评价最好", "拍摄最多"};
    tag_array_ = {kPriceTag, kTimeTag, kOrderTag};
    // Every condition starts on the first option of its list, which maps to an empty service value
    // below.
    condition_dic_ = {{kPriceTag, "价格不限"}, {kTimeTag, "时间不限"}, {kOrderTag, "默认排序"}};
    // The top price is a range too: the service reads every price as one.
    reflect_condition_dic_ = {{"价格不限", ""},
                              {"10-300元", "10-300"},
                              {"301-500元", "301-500"},
                              {"501-800元", "501-800"},
                              {"800元以上", "801-10000000"},
                              {"时间不限", ""},
                              {"2小时", "2"},
                              {"4小时", "4"},
                              {"默认排序", ""},
                              {"评价最好", "comment"},
                              {"拍摄最多", "number"}};

    setBackgroundColor(gfx::Color::white(0, 0.6f));
    data_ = std::move(data);
    buildBar();
}

std::shared_ptr<GRSearchConditionView> GRSearchConditionView::create(
    const gfx::Rect& frame, std::shared_ptr<GRSearchConditionData> data) {
    auto view = fnd::make<GRSearchConditionView>();
    view->initWithFrame_data(frame, std::move(data));
    return view;
}

void GRSearchConditionView::buildBar() {
    // The bar keeps the top 80 units and takes touches so that its buttons receive them.
    conditionBarView_ = factory::create_sub_imgview_with_frame({0, 0, 640, 80});
    conditionBarView_->setBackgroundColor(gfx::Color::whiteColor());
    conditionBarView_->setImage(gfx::Image::named("chat_list_top_bar_bg.png"));
    conditionBarView_->setUserInteractionEnabled(true);
    addSubview(conditionBarView_);

    // Each button takes a third of the 640-unit width, starting at x 0, 213.3 and 426.7.
    const float third = 640.0f / 3;
    // The view must already be owned by a shared pointer here; the same pointer becomes each
    // button's target and the table's data source and delegate.
    auto self = std::static_pointer_cast<GRSearchConditionView>(shared_from_this());
    auto makeButton = [&](int index) {
        auto button = fnd::make<ui::Button>(factory::set_sub_frame({third * index, 0, third, 80}));
        button->setTag(tag_array_[index]);
        button->setTitle_forState(condition_dic_[tag_array_[index]], ui::ControlState::Normal);
        button->setTitleColor_forState(gfx::Color::grayColor(), ui::ControlState::Normal);
        button->titleLabel()->setFont(gfx::Font::systemFont(design_units(28)));
        button->addTarget(self, &GRSearchConditionView::changeCondition,
                          ui::ControlEvent::TouchUpInside);
        conditionBarView_->addSubview(button);
        return button;
    };
    priceBtn_ = makeButton(0);
    timeBtn_ = makeButton(1);
    orderBtn_ = makeButton(2);

    // Each arrow sits near the right end of its button. Its tag is the condition tag plus 100
    // (201, 202, 203), which arrowForTag and the reset look up.
    const gfx::Rect arrowFrames[] = {{183, 30, 20, 12}, {396, 30, 20, 12}, {608, 30, 20, 12}};
    for (int i = 0; i < 3; ++i) {
        auto arrow = factory::create_imgview_with_frame_with_normal_img_with_highlight_img(
            arrowFrames[i], gfx::Image::named("search_down.png"),
            gfx::Image::named("search_up.png"));
        arrow->setTag(tag_array_[i] + 100);
        conditionBarView_->addSubview(arrow);
        arrows_.push_back(arrow);
    }
    for (float x : {223.0f, 436.0f}) {
        auto line = factory::create_imgview_with_frame_with_normal_img_with_highlight_img(
            {x, 15, 2, 40}, gfx::Image::named("FoundLineVertical.png"), nullptr);
        conditionBarView_->addSubview(line);
    }

    // The table starts with an empty frame, so it stays unseen until a condition opens it.
    tableView_ = fnd::make<ui::TableView>(gfx::Rect{}, ui::TableViewStyle::Plain);
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    addSubview(tableView_);
}

std::shared_ptr<ui::Button> GRSearchConditionView::buttonForTag(int tag) const {
    switch (tag) {
        case kPriceTag:
            return priceBtn_;
        case kTimeTag:
            return timeBtn_;
        case kOrderTag:
            return orderBtn_;
        default:
            return nullptr;
    }
}

// A linear search over the three arrows by tag plus 100; nullptr for an unknown tag.
std::shared_ptr<ui::ImageView> GRSearchConditionView::arrowForTag(int tag) const {
    for (const auto& arrow : arrows_) {
        if (arrow->tag() == tag + 100) return arrow;
    }
    return nullptr;
}

const std::vector<std::string>& GRSearchConditionView::optionsForTag(int tag) const {
    switch (tag) {
        case kPriceTag:
            return price_array_;
        case kTimeTag:
            return time_array_;
        case kOrderTag:
            return order_array_;
        default:
            return kNoConditionOptions;
    }
}

std::string GRSearchConditionView::chosenLabel(int tag) const {
    auto it = condition_dic_.find(tag);
    return it == condition_dic_.end() ? std::string() : it->second;
}

std::string GRSearchConditionView::valueForLabel(const std::string& label) const {
    auto it = reflect_condition_dic_.find(label);
    return it == reflect_condition_dic_.end() ? std::string() : it->second;
}

bool GRSearchConditionView::isOpen() const {
    // Open means taller than the closed 80 units; the reset sets 1024 units when it opens the
    // list.
    return frame().size.height > design_units(80);
}

void GRSearchConditionView::changeCondition(ui::Button& button) {
    // The reset reads the old selectConditionTag_ to choose between opening and closing, so it
    // must run before the new tag is stored.
    resetConditionBarStatusWithTag(button.tag());
    selectConditionTag_ = button.tag();
    tableView_->reloadData();
}

void GRSearchConditionView::resetConditionBarStatusWithTag(int tag) {
    const int previous = selectConditionTag_;
    // The three stored tags always have a button, so these calls never get nullptr; only the
    // tapped tag needs the check below.
    for (int t : tag_array_)
        buttonForTag(t)->setTitleColor_forState(gfx::Color::grayColor(), ui::ControlState::Normal);
    const auto button = buttonForTag(tag);
    if (button) button->setTitleColor_forState(kConditionChosenColor, ui::ControlState::Normal);
    // An unknown tag gives 0 rows.
    const int rows = static_cast<int>(optionsForTag(tag).size());
    selectConditionTag_ = tag;

    gfx::Rect bar = frame();
    // Tapping the open condition again closes the list. For example, with price open, tapping
    // price sets the height back to 80 units and empties the table frame. Every other case opens
    // the list, including switching straight from price to time.
    if (tag == previous && isOpen()) {
        bar.size.height = design_units(80);
        setFrame(bar);
        tableView_->setFrame(gfx::Rect{});
        // This undoes the chosen colour set just above, so a closed bar shows all buttons in gray.
        for (int t : tag_array_)
            buttonForTag(t)->setTitleColor_forState(gfx::Color::grayColor(),
                                                    ui::ControlState::Normal);
        for (const auto& arrow : arrows_)
            arrow->setHighlighted(false);
        return;
    }
    // Opening grows the view to 1024 units so its dimmed background covers the list below. The
    // table gets 90 units per option under the bar; the three time options, for example, give 270.
    bar.size.height = design_units(1024);
    setFrame(bar);
    tableView_->setFrame(factory::set_sub_frame({0, 80, 640, 90.0f * static_cast<float>(rows)}));
    for (const auto& arrow : arrows_)
        arrow->setHighlighted(arrow->tag() == tag + 100);
}

int GRSearchConditionView::tableView_numberOfRowsInSection(ui::TableView&, int) {
    // The row count follows the condition opened last; changeCondition reloads the table after
    // changing it.
    return static_cast<int>(optionsForTag(selectConditionTag_).size());
}

std::shared_ptr<ui::TableViewCell> GRSearchConditionView::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    // There is one reuse identifier per row number, so a dequeued cell only ever comes back at the
    // same row.
    const std::string identifier = fnd::format("searchCondition_%d", path.row);
    auto cell = std::dynamic_pointer_cast<GRConditionCell>(
        table.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) cell = GRConditionCell::create(identifier);
    // The cell carries this bar's serial number, to be matched against the kBarKey member of later
    // postings.
    cell->setConditionBarId(barId_);
    const auto& options = optionsForTag(selectConditionTag_);
    // at() throws for a row past the list; the row count comes from the same list, so rows stay in
    // range.
    const std::string& option = options.at(static_cast<std::size_t>(path.row));
    cell->setTitleStr(option);
    bool chosen = false;
    // A row is checked when its label is the chosen label of any condition. The labels of the
    // three lists are all distinct, so only the open condition's chosen row matches.
    for (const auto& [tag, label] : condition_dic_)
        chosen = chosen || label == option;
    cell->set_select_img_view_hidden(!chosen);
    cell->setCellRow(path.row);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

std::optional<float> GRSearchConditionView::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
    return design_units(90);
}

void GRSearchConditionView::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                              const ui::IndexPath& path) {
    const auto& options = optionsForTag(selectConditionTag_);
    // A row out of range is ignored and nothing is posted.
    if (path.row < 0 || static_cast<std::size_t>(path.row) >= options.size()) return;
    condition_dic_[selectConditionTag_] = options[static_cast<std::size_t>(path.row)];

    // The posted condition takes style and key from the bar's data (empty strings without data)
    // plus the mapped values of all three conditions. For example, the second price label maps to
    // "10-300" and the first time label to an empty string.
    auto condition = fnd::make<GRSearchConditionData>();
    condition->setStyleStr(data_ ? data_->styleStr() : std::string());
    condition->setPriceStr(valueForLabel(chosenLabel(kPriceTag)));
    condition->setTimeStr(valueForLabel(chosenLabel(kTimeTag)));
    condition->setOrderStr(valueForLabel(chosenLabel(kOrderTag)));
    condition->setKeyStr(data_ ? data_->keyStr() : std::string());
    condition->setLimitStr("0,20");
    // Every button now shows its condition's chosen label.
    for (int t : tag_array_)
        buttonForTag(t)->setTitle_forState(chosenLabel(t), ui::ControlState::Normal);

    // Keep the bar alive through the observers, which may drop the list that owns it.
    auto self = shared_from_this();
    fnd::NotificationCenter::defaultCenter().post(kNotificationName, condition,
                                                  nlohmann::json{{kBarKey, barId_}});
    // With the same tag while the list is open, the reset takes its closing branch: the view folds
    // back to 80 units and the arrows lose their highlight.
    resetConditionBarStatusWithTag(selectConditionTag_);
    tableView_->reloadData();
}

}  // namespace zorvan
