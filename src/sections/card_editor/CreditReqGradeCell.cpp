/*
 * Builds one tappable row with a title, a subtitle and a hidden check mark, and keeps rows in step
 * through the default notification center rather than through references to each other.
 * initWithFrame registers the row as an observer of kTapNotification, then lays out the labels,
 * the mark and a clear button over the whole row. A tap runs tapToSelect, which posts the row's
 * grade. Each registered row, the poster included, then runs selectCreditReq and shows its mark
 * only for its own grade. The selector table maps the string selectors used by the button and the
 * observer to member functions.
 */
#include "sections/card_editor/CreditReqGradeCell.h"

#include "fnd/log.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "gfx/image.h"
#include "kit/create_active_factory.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace zorvan {

namespace {

using factory = create_active_factory;

// Frames and font size are in design units; set_sub_frame converts the frame, and design_units
// converts the size.
std::shared_ptr<ui::Label> rowLabel(const gfx::Rect& designFrame, float fontSize,
                                    const gfx::Color& color) {
    auto label = fnd::make<ui::Label>(factory::set_sub_frame(designFrame));
    label->setFont(gfx::Font::systemFont(design_units(fontSize)));
    label->setTextColor(color);
    label->setTextAlignment(gfx::TextAlignment::Left);
    label->setBackgroundColor(gfx::Color::clearColor());
    return label;
}

}  // namespace

CreditReqGradeCell::~CreditReqGradeCell() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void CreditReqGradeCell::initWithFrame(const gfx::Rect& frame) {
    setFrame(frame);
    setBackgroundColor(gfx::Color::whiteColor());
    // shared_from_this needs the cell to be held by a shared pointer already, which create ensures
    // by calling fnd::make before initWithFrame.
    auto self = shared_from_this();
    fnd::NotificationCenter::defaultCenter().addObserver(self, kTapNotification,
                                                         "selectCreditReq:");

    titleLabel_ = rowLabel({30, 30, 500, 35}, 32, gfx::Color::blackColor());
    addSubview(titleLabel_);
    subTitleLabel_ = rowLabel({30, 75, 600, 25}, 24, gfx::Color::white(153.f / 255));
    addSubview(subTitleLabel_);

    // The mark is a square of 32 design units, 62 units in from the right edge and centred
    // vertically: its top is (row height - mark) / 2.
    const float mark = design_units(32);
    selectImgView_ = fnd::make<ui::ImageView>(
        gfx::Rect{frame.size.width - design_units(62), (frame.size.height - mark) / 2, mark, mark});
    selectImgView_->setImage(gfx::Image::named("CreditSelectImg.png"));
    selectImgView_->setHidden(true);
    addSubview(selectImgView_);

    // The button is added last and covers the whole bounds, so it sits above the labels and the
    // mark and takes a tap anywhere on the row; its target is held weakly.
    tapButton_ = fnd::make<ui::Button>(bounds());
    tapButton_->setBackgroundColor(gfx::Color::clearColor());
    tapButton_->addTarget(std::weak_ptr<fnd::Object>(self),
                          "tapToSelect:", ui::ControlEvent::TouchUpInside);
    addSubview(tapButton_);
}

std::shared_ptr<CreditReqGradeCell> CreditReqGradeCell::create(const gfx::Rect& frame) {
    auto cell = fnd::make<CreditReqGradeCell>();
    cell->initWithFrame(frame);
    return cell;
}

void CreditReqGradeCell::setIsSelected(bool selected) {
    if (selectImgView_) selectImgView_->setHidden(!selected);
}

void CreditReqGradeCell::setTitleStr(const std::string& text) {
    if (titleLabel_) titleLabel_->setText(text);
}

void CreditReqGradeCell::setSubTitleStr(const std::string& text) {
    if (subTitleLabel_) subTitleLabel_->setText(text);
}

void CreditReqGradeCell::tapToSelect() {
    fnd::log::debug(" * %d", grade_);
    // The observers may drop this row's sheet while they hear of the tap.
    auto keep = shared_from_this();
    // Two rows with the same grade would both show the mark after this post.
    fnd::NotificationCenter::defaultCenter().postValue(kTapNotification, grade_);
}

void CreditReqGradeCell::selectCreditReq(const fnd::Notification& notification) {
    // A value that is not an integer hides the mark on every row.
    setIsSelected(notification.value.is_number_integer() &&
                  notification.value.get<int>() == grade_);
}

const fnd::SelectorTable& CreditReqGradeCell::table() {
    // Built once; the names must match the strings given to addObserver and addTarget exactly, or
    // the tap and the notification reach no method.
    static const fnd::SelectorTable t =
        fnd::SelectorTable()
            .add("tapToSelect:", &CreditReqGradeCell::tapToSelect)
            .add("selectCreditReq:", &CreditReqGradeCell::selectCreditReq);
    return t;
}

}  // namespace zorvan
