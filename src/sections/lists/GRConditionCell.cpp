/*
 * Builds the option row and subscribes it, at init, to the condition bar's notification. The
 * observer closure holds the cell only weakly and acts solely on postings whose bar id matches
 * conditionBarId_; then it shows the check mark only for the row whose conditionData_ is the
 * posted object. The destructor unsubscribes. set_select_img_view_hidden keeps the mark and the
 * title colour in step.
 */
#include "sections/lists/GRConditionCell.h"

#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "kit/create_active_factory.h"
#include "sections/lists/GRSearchConditionView.h"
#include "service/GRSearchConditionData.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace zorvan {

namespace {

using factory = create_active_factory;

}  // namespace

void GRConditionCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                                    std::string reuseIdentifier) {
    ui::TableViewCell::initWithStyle_reuseIdentifier(style, std::move(reuseIdentifier));

    // The title fills the 90-unit row height, starting 40 units in.
    titleLabel_ = fnd::make<ui::Label>(factory::set_sub_frame({40, 0, 400, 90}));
    titleLabel_->setBackgroundColor(gfx::Color::clearColor());
    titleLabel_->setFont(gfx::Font::systemFont(design_units(28)));
    titleLabel_->setTextAlignment(gfx::TextAlignment::Left);
    titleLabel_->setTextColor(gfx::Color::rgb255(53, 53, 53));
    contentView()->addSubview(titleLabel_);

    // The check mark: 36 by 28, 40 + 12 from the right edge, centred in the 90-unit row.
    selectImgView_ = factory::create_sub_imgview_with_frame({588, 31, 36, 28});
    selectImgView_->setImage(gfx::Image::named("qiv_hot_choose.png"));
    selectImgView_->setHidden(true);
    contentView()->addSubview(selectImgView_);

    // shared_from_this needs the cell to be owned by a shared_ptr already, which create ensures
    // through fnd::make before init. The weak capture keeps the stored closure from owning the
    // cell.
    std::weak_ptr<GRConditionCell> weak =
        std::static_pointer_cast<GRConditionCell>(shared_from_this());
    fnd::NotificationCenter::defaultCenter().addObserver(
        shared_from_this(), GRSearchConditionView::kNotificationName,
        [weak](const fnd::Notification& note) {
            auto self = weak.lock();
            if (!self) return;
            const auto bar = note.userInfo.find(GRSearchConditionView::kBarKey);
            // Any posting without an object userInfo, without a numeric bar key, or with another
            // bar's number is ignored. For example, a row of bar 3 ignores bar 7. A row still at
            // the default -1 reacts only to a posting carrying -1.
            if (!note.userInfo.is_object() || bar == note.userInfo.end() || !bar->is_number() ||
                bar->get<long long>() != self->conditionBarId_) {
                return;
            }
            // The comparison is by pointer identity, not by content. A row with no conditionData_
            // is always hidden.
            self->set_select_img_view_hidden(!self->conditionData_ ||
                                             note.object != self->conditionData_);
        });
}

std::shared_ptr<GRConditionCell> GRConditionCell::create(std::string reuseIdentifier) {
    auto cell = fnd::make<GRConditionCell>();
    cell->initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default,
                                        std::move(reuseIdentifier));
    return cell;
}

GRConditionCell::~GRConditionCell() {
    // The observer is removed by raw pointer because shared_from_this no longer works inside a
    // destructor.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void GRConditionCell::setTitleStr(const std::string& title) {
    titleLabel_->setText(title);
}

void GRConditionCell::set_select_img_view_hidden(bool hidden) {
    selectImgView_->setHidden(hidden);
    // The title colour follows the mark: the grey pairs with hidden and the link colour with
    // shown.
    titleLabel_->setTextColor(hidden ? gfx::Color::rgb255(53, 53, 53)
                                     : gfx::Color::rgb255(255, 73, 120));
}

}  // namespace zorvan
