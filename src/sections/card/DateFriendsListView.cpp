/*
 * Lays the booked-by people out as pages of five heads in a table turned a quarter, one row per
 * page. initWithFrame_data sets up the title, the turned table and a picture-download observer.
 * refreshData swaps the data, resizes the strip for the card kind and reloads.
 * cellForRowAtIndexPath fills each reused page from data_, and a tap on a head reaches the weak
 * delegate through tapHeadIcon.
 */
#include "sections/card/DateFriendsListView.h"

#include <numbers>

#include "fnd/dispatch.h"
#include "fnd/notification_center.h"
#include "gfx/affine_transform.h"
#include "kit/sideways_pager.h"
#include "sections/card/DateFriendsIcon.h"
#include "sections/card/card_block_parts.h"
#include "service/downloaded_head_picture.h"
#include "service/net_word_img_down_load.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/table_view_cell.h"

namespace zorvan {

namespace {
constexpr float kStripTop = 60;
constexpr const char* kPageIdentifier = "identify";
}  // namespace

DateFriendsListView::~DateFriendsListView() {
    // The table is detached first so it stops calling back into this view while the view is torn
    // down.
    if (tableView_) {
        tableView_->setDataSource({});
        tableView_->setDelegate({});
    }
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

// A model card's heads leave their names below them: the strip keeps room for the names.
float DateFriendsListView::stripHeight(int type) {
    return card_parts::units(type == 1 ? 194 : 160);
}

float DateFriendsListView::headHeight(int type) {
    return card_parts::units(type == 1 ? 144 : 100);
}

void DateFriendsListView::initWithFrame_data(const gfx::Rect& frame,
                                             std::shared_ptr<DateFriendsListData> data) {
    setFrame(frame);
    data_ = std::move(data);
    fnd::NotificationCenter::defaultCenter().addObserver(
        self(), net_word_img_down_load::kPictureWrittenNotification,
        [weak = weakSelf<DateFriendsListView>()](const fnd::Notification& n) {
            // The observer holds the view weakly, so it does not keep the view alive and does
            // nothing once the view is gone.
            card_parts::redrawAfterAnnouncement(n, [weak] {
                if (auto view = weak.lock(); view && view->tableView_)
                    view->tableView_->reloadData();
            });
        });
    titleBarLabel_ = card_parts::label(card_parts::rect(30, 30, 600, 30), 24, card_parts::kKeyColor,
                                       gfx::TextAlignment::Left);
    addSubview(titleBarLabel_);
    tableView_ = fnd::make<ui::TableView>(gfx::Rect{});
    tableView_->setTransform(gfx::AffineTransform::makeRotation(-std::numbers::pi_v<float> / 2));
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setPagingEnabled(true);
    auto me = self<DateFriendsListView>();
    tableView_->setDataSource(me);
    tableView_->setDelegate(me);
    addSubview(tableView_);
    layoutStrip();
}

// The strip follows the kind of the data shown, so a photographer's taller heads are not cut.
void DateFriendsListView::layoutStrip() {
    const float width = bounds().width();
    const float height = stripHeight(data_ ? data_->type() : 0);
    // The bounds are given as height by width because the quarter turn swaps them. A model strip
    // in a view W wide is 160 units by W before the turn and W by 160 units after it.
    tableView_->setBounds({0, 0, height, width});
    // Centred across the view, the strip's top edge lands 60 units down, under the title; for a
    // model card the centre is at 60 + 80 = 140 units.
    tableView_->setCenter({width / 2, card_parts::units(kStripTop) + height / 2});
}

void DateFriendsListView::refreshData(std::shared_ptr<DateFriendsListData> data) {
    data_ = std::move(data);
    // Without people, the previous title and pages stay as they were, though data_ has already
    // been replaced.
    if (!data_ || !data_->dateFriendsObj()) return;
    titleBarLabel_->setText(card_parts::text(data_->dateFriendsObj()->titleStr()));
    layoutStrip();
    tableView_->reloadData();
}

int DateFriendsListView::userCount() const {
    return data_ && data_->dateFriendsObj()
               ? static_cast<int>(data_->dateFriendsObj()->userObjectArray().size())
               : 0;
}

int DateFriendsListView::tableView_numberOfRowsInSection(ui::TableView&, int) {
    const int n = userCount();
    // There is always at least one page: 0 people give one empty page, 5 give 1, 6 give 2 and 11
    // give 3.
    return n == 0 ? 1 : (n - 1) / kHeadsPerPage + 1;
}

std::optional<float> DateFriendsListView::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                            const ui::IndexPath&) {
    // A row is as long as the view is wide, so with paging each swipe moves exactly one page.
    return bounds().width();
}

std::shared_ptr<ui::TableViewCell> DateFriendsListView::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kPageIdentifier);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kPageIdentifier);
        turn_upright(*cell);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        std::weak_ptr<DateFriendsListView> weak = self<DateFriendsListView>();
        // Heads sit 120 units apart starting at x 30, so the fifth is at 510. They are tagged 205
        // to 209 so a reused page can find them again, and they take no touches until filled.
        for (int c = 0; c < kHeadsPerPage; ++c) {
            auto icon = fnd::make<DateFriendsIcon>();
            icon->initWithFrame_target_action(
                card_parts::rect(30 + 120 * c, 20, 100, 100), weak,
                fnd::bindWeak(weak, &DateFriendsListView::tapHeadIcon));
            icon->setTag(kFirstHeadTag + c);
            icon->setUserInteractionEnabled(false);
            cell->contentView()->addSubview(icon);
        }
    }
    const int type = data_ ? data_->type() : 0;
    const int n = userCount();
    for (int c = 0; c < kHeadsPerPage; ++c) {
        auto icon =
            std::dynamic_pointer_cast<DateFriendsIcon>(cell->viewWithTag(kFirstHeadTag + c));
        if (!icon) continue;
        // Slot c of page row maps to person 5 × row + c; for example row 1, slot 2 is person 7.
        const int i = kHeadsPerPage * path.row + c;
        // A reused page would otherwise show, and open, the people of the page it came from.
        if (i >= n) {
            icon->clear();
            continue;
        }
        const auto& user = data_->dateFriendsObj()->userObjectArray()[i];
        if (!user) {
            icon->clear();
            continue;
        }
        auto picture = downloaded_head_picture(user->userHeadImageName());
        // A picture not yet on disk shows the stock head until a download notice reloads the
        // strip.
        if (!picture) picture = gfx::Image::named("head_icon.png");
        const auto f = icon->frame();
        // Only the height follows the card kind: 144 units for a photographer and 100 for a model.
        icon->setFrame({f.x(), f.y(), f.width(), headHeight(type)});
        icon->setHeadImage(picture);
        icon->setUserId(user->userId());
        // A grade the page showed for someone else must not stay behind.
        icon->gradeIcon()->setImage(nullptr);
        icon->setCreditGradeStr(user->creditStr());
        icon->setCharmStr(user->gradeValueStr());
        icon->setUserInteractionEnabled(true);
    }
    return cell;
}

void DateFriendsListView::tapHeadIcon(DateFriendsIcon& icon) {
    auto delegate = delegate_.lock();
    if (!delegate) return;
    // keep holds this view for the length of the delegate call, in case the delegate lets go of it
    // meanwhile.
    auto keep = self<DateFriendsListView>();
    delegate->tapDateFriendsIcon_withUserId(*this, icon.userId());
}

}  // namespace zorvan
