// The card's one cell: its eight blocks, their places by card kind and the gap bars.
#include "sections/card/AttendanceRateCell.h"
#include "sections/card/ConditionCell.h"
#include "sections/card/CreditCell.h"
#include "sections/card/FigureCell.h"
#include "sections/card/ModelCardController.h"
#include "sections/card/ModelCardLayout.h"
#include "sections/card/StyleCell.h"
#include "sections/card/card_block_parts.h"
#include "service/downloaded_head_picture.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/table_view.h"

namespace zorvan {

namespace {

using card_parts::rect;
using card_parts::units;

// A band of the given height in "EEEEEE" with the line picture along both edges.
std::shared_ptr<ui::View> lineBarViewWithHeight(float y, float height) {
    auto bar = fnd::make<ui::View>(gfx::Rect{0, y, units(640), height});
    bar->setBackgroundColor(gfx::Color::rgb255(0xEE, 0xEE, 0xEE));
    // One line runs along the top edge at 0 and one along the bottom at height minus 2 units. For
    // a 20-unit bar that puts them at 0 and 18 units.
    for (float lineY : {0.0f, height - units(2)}) {
        auto line = fnd::make<ui::ImageView>(gfx::Rect{0, lineY, units(640), units(2)});
        line->setImage(gfx::Image::named("FoundLineHorizontal.png"));
        bar->addSubview(line);
    }
    return bar;
}

template <class T>
std::shared_ptr<T> blockOf(const std::shared_ptr<ui::TableViewCell>& cell, int tag) {
    // Gives nullptr before the cell exists, and also when the tagged view is not a T, because of
    // the dynamic cast.
    if (!cell) return nullptr;
    return std::dynamic_pointer_cast<T>(cell->contentView()->viewWithTag(tag));
}

}  // namespace

std::shared_ptr<ui::View> ModelCardController::block(int tag) const {
    return blockOf<ui::View>(cell_, tag);
}

std::shared_ptr<ui::TableViewCell> ModelCardController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath&) {
    // The one row always shows the same cell, so its blocks are built once.
    if (auto reused = table.dequeueReusableCellWithIdentifier(kCellIdentifier)) cell_ = reused;
    // A cell is created and its blocks built only when neither the table nor cell_ supplies one.
    // Later calls reuse it, so buildCell runs once per cell.
    if (!cell_) {
        cell_ = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
        cell_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell_->setBackgroundColor(gfx::Color::clearColor());
        buildCell();
    }
    // Before any answer the blocks stay hidden, as buildCell left them.
    if (modelCardReqObj_) fillCell();
    return cell_;
}

void ModelCardController::buildCell() {
    auto content = cell_->contentView();
    // Each block gets tag 100 plus its layout index and starts hidden. fillCell finds the blocks
    // by these tags and decides which ones show.
    auto add = [&](const std::shared_ptr<ui::View>& block, int tag) {
        block->setTag(tag);
        block->setHidden(true);
        content->addSubview(block);
    };
    // The blocks receive a weak reference to the controller as delegate and target.
    std::weak_ptr<ModelCardController> weak = self<ModelCardController>();

    auto pictures = fnd::make<PicturesShowView>();
    pictures->initWithFrame_data(rect(0, 0, 640, 426), fnd::make<PicturesShowData>());
    pictures->setDelegate(weak);
    add(pictures, kFirstBlockTag + ModelCardLayout::Pictures);

    auto figure = fnd::make<FigureCell>();
    // Only x and width of these frames last, since fillCell replaces y and height with the
    // layout's values.
    figure->initWithFrame(rect(0, 426, 640, 194));
    add(figure, kFirstBlockTag + ModelCardLayout::Figure);

    auto credit = fnd::make<CreditCell>();
    credit->initWithFrame_target_action(rect(0, 640, 640, 150), weak,
                                        fnd::bindWeak(weak, &ModelCardController::tapToEvaluate));
    add(credit, kFirstBlockTag + ModelCardLayout::Credit);

    auto style = fnd::make<StyleCell>();
    style->initWithFrame(rect(0, 810, 640, 240));
    style->setDelegate(weak);
    add(style, kFirstBlockTag + ModelCardLayout::Style);

    auto condition = fnd::make<ConditionCell>();
    condition->initWithFrame(rect(0, 1070, 640, 150));
    add(condition, kFirstBlockTag + ModelCardLayout::Condition);

    auto booked = fnd::make<DateFriendsListView>();
    booked->initWithFrame_data(rect(0, 0, 640, 220), fnd::make<DateFriendsListData>());
    booked->setDelegate(weak);
    add(booked, kFirstBlockTag + ModelCardLayout::BookedBy);

    auto headerData = fnd::make<UserInfoData>();
    // Reflects the answer known when the cell is built; fillHeader sets the flag again from each
    // later answer.
    headerData->setIsModelCard(modelCardReqObj_ && modelCardReqObj_->isModelCard());
    auto header = fnd::make<UserInfoView>();
    header->initWithFrame_data(rect(0, 0, 640, 328), headerData);
    header->setDelegate(weak);
    add(header, kFirstBlockTag + ModelCardLayout::Header);

    auto attendance = fnd::make<AttendanceRateCell>();
    attendance->initWithFrame(rect(0, 0, 640, 90));
    add(attendance, kFirstBlockTag + ModelCardLayout::Attendance);
}

// Requires modelCardReqObj_ to be set, which the cell method checks. The layout for the card
// decides every block's visibility, y and height.
void ModelCardController::fillCell() {
    const auto& card = *modelCardReqObj_;
    const bool model = card.isModelCard();
    const ModelCardLayout layout = ModelCardLayout::forCard(card);
    // The blocks sit on white between the grey gap bars.
    cell_->setBackgroundColor(gfx::Color::whiteColor());
    for (int i = 0; i < ModelCardLayout::Count; ++i) {
        auto view = block(kFirstBlockTag + i);
        // A tag whose block is missing or not a view is skipped.
        if (!view) continue;
        const auto& place = layout.blocks[i];
        view->setHidden(!place.shown);
        const gfx::Rect f = view->frame();
        view->setFrame({f.x(), place.y, f.width(), place.height});
    }

    if (auto pictures = blockOf<PicturesShowView>(cell_, kFirstBlockTag)) {
        auto data = fnd::make<PicturesShowData>();
        data->setPicturesShowObjArr(card.picShowObjArray());
        pictures->refreshData(data);
    }
    // Model cards fill figure, style and condition; other cards fill only the attendance block,
    // from the credit object. The credit block is filled for both kinds.
    if (model) {
        if (auto figure = blockOf<FigureCell>(cell_, kFirstBlockTag + ModelCardLayout::Figure))
            figure->setFigureObj(card.figureObj());
        if (auto style = blockOf<StyleCell>(cell_, kFirstBlockTag + ModelCardLayout::Style))
            style->setModelCardObj(modelCardReqObj_);
        if (auto condition =
                blockOf<ConditionCell>(cell_, kFirstBlockTag + ModelCardLayout::Condition))
            condition->setConditionObj(card.conditionObj());
    } else if (auto attendance = blockOf<AttendanceRateCell>(
                   cell_, kFirstBlockTag + ModelCardLayout::Attendance)) {
        attendance->setCreditObj(card.creditObj());
    }
    if (auto credit = blockOf<CreditCell>(cell_, kFirstBlockTag + ModelCardLayout::Credit))
        credit->setCreditObj(card.creditObj());
    if (auto booked =
            blockOf<DateFriendsListView>(cell_, kFirstBlockTag + ModelCardLayout::BookedBy)) {
        auto data = fnd::make<DateFriendsListData>();
        // The list type follows the card kind: 0 for model cards, 1 otherwise.
        data->setType(model ? 0 : 1);
        data->setDateFriendsObj(card.dateFriendsObj());
        booked->refreshData(data);
    }
    if (auto header = blockOf<UserInfoView>(cell_, kFirstBlockTag + ModelCardLayout::Header))
        fillHeader(*header);

    // Old bars are removed before new ones are placed, so filling the cell again for a new answer
    // does not stack bars.
    deleteAllLine();
    placeBars(layout.barTops, layout.closingBarTop, layout.closingBarHeight);
}

void ModelCardController::fillHeader(UserInfoView& header) {
    const auto& card = *modelCardReqObj_;
    const auto& user = card.userInfoObj();
    // Without user info the header keeps whatever it showed before.
    if (!user) return;
    auto text = [](const std::optional<std::string>& value) { return value.value_or(""); };
    header.setIsModelCard(card.isModelCard());
    header.setHeadImgStr(text(user->headImageUrl()));
    header.setNameStr(text(user->nickName()));
    header.setIdStr(text(user->userId()));
    header.setCityStr(text(user->userLocation()));
    header.setFollowType(user->followType());
    // Nobody follows themselves: the own card shows no follow button.
    if (header.followBtn()) header.followBtn()->setHidden(isSelfPreview_);
    header.setIsMan(user->isMan());
    header.setHeadImage(downloaded_head_picture(text(user->headImageUrl())));
    // Pointers to the three key, value and link fields let the loop fill column i from field i+1.
    // The links stored here are the ones the bottom icon taps open.
    const std::optional<std::string>* keys[] = {&user->key1(), &user->key2(), &user->key3()};
    const std::optional<std::string>* values[] = {&user->value1(), &user->value2(),
                                                  &user->value3()};
    const std::optional<std::string>* links[] = {&user->tapUrl1(), &user->tapUrl2(),
                                                 &user->tapUrl3()};
    for (int column = 0; column < 3; ++column) {
        header.setBottomKey(column, text(*keys[column]));
        header.setBottomValue(column, text(*values[column]));
        header.setTapUrl(column, text(*links[column]));
    }
    // The grade badge is placed beside the name, which is set above.
    if (!card.isModelCard()) header.setCreditGradeStr(text(user->creditGradeStr()));
}

void ModelCardController::placeBars(const std::vector<float>& tops, float closingTop,
                                    float closingHeight) {
    auto content = cell_->contentView();
    // Each top gets a 20-unit gap bar, and the closing bar then uses its own height. All of them
    // are recorded in lineArr_ so that deleteAllLine can remove them later.
    for (float top : tops) {
        auto bar = lineBarViewWithHeight(top, units(20));
        content->addSubview(bar);
        lineArr_.push_back(bar);
    }
    auto closing = lineBarViewWithHeight(closingTop, closingHeight);
    content->addSubview(closing);
    lineArr_.push_back(closing);
}

void ModelCardController::deleteAllLine() {
    // Removes every recorded bar from the cell and forgets it; with no bars recorded this does
    // nothing.
    for (const auto& bar : lineArr_)
        bar->removeFromSuperview();
    lineArr_.clear();
}

}  // namespace zorvan
