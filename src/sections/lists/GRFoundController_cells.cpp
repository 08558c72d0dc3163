// The discover screen's cells and taps.
#include "base/upload/uploadlib/drosk/CLReporting.h"
#include "gfx/font.h"
#include "gfx/image.h"
#include "kit/NSColor.h"
#include "kit/create_active_factory.h"
#include "sections/lists/GRAdvertiseIcon.h"
#include "sections/lists/GRCellHeaderView.h"
#include "sections/lists/GRFoundAdvertiseIcon.h"
#include "sections/lists/GRFoundController.h"
#include "sections/lists/GRSearchSortData.h"
#include "sections/lists/GRStyleCategoryData.h"
#include "sections/lists/hot_found_pictures.h"
#include "service/GRAdRequestObject.h"
#include "service/GRFoundRequestObject.h"
#include "service/GRStyleRequestObject.h"
#include "service/GRTopicRequestObject.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/table_view_cell.h"
#include "ui/tap_gesture_recognizer.h"

namespace zorvan {

namespace {

using factory = create_active_factory;

// Usage events of the four advertisement slots, by slot (not in slot order).
constexpr int kFoundAdEvents[GRFoundController::kAdSlots] = {1220017, 1220019, 1220018, 1220020};

// Builds one divider line: an image view from the factory at the given design frame, showing the
// named bundled picture.
std::shared_ptr<ui::ImageView> foundLine(const gfx::Rect& designFrame, const char* picture) {
    auto line = factory::create_sub_imgview_with_frame(designFrame);
    line->setImage(gfx::Image::named(picture));
    return line;
}

}  // namespace

// Builds the style grid once per cell: if a view tagged kGridTag is already in the cell the call
// returns, so a changed style list only shows after removeAllCellViewBeforeRefresh has emptied the
// cells. Nothing is built when the answer has no styles.
void GRFoundController::fillStyles(ui::TableViewCell& cell) {
    const auto& styles = found_->styleReqObjectArr();
    if (!styles || styles->empty() || cell.viewWithTag(kGridTag)) return;
    auto data = fnd::make<GRStyleCategoryData>();
    data->setController(this->data() ? this->data()->controller() : std::weak_ptr<fnd::Object>());
    GRStyleCategoryData::Texts names, ids, dmids, templates, urls;
    // The five arrays stay parallel: each non-null style adds one entry to every array, so index i
    // names the same style in all of them, and a null style is skipped in all five at once.
    for (const auto& style : *styles) {
        if (!style) continue;
        names.push_back(style->styleNameStr());
        ids.push_back(style->styleIdStr());
        dmids.push_back(style->dmId());
        templates.push_back(style->templateId());
        // A style without a tap link gets an empty string, which keeps the url array as long as
        // the others.
        urls.push_back(style->styleTapUrl().value_or(""));
    }
    data->setStyleNameArray(std::move(names));
    data->setStyleIdArray(std::move(ids));
    data->setStyleDmidArr(std::move(dmids));
    data->setStyleTemplateIdArr(std::move(templates));
    data->setStyle_url_array(std::move(urls));
    // The grid is as wide as the screen's view and 324 design units high; it reports taps back
    // through tag_style_icon_by_data.
    auto grid = GRStyleCategoryView::create({0, 0, view()->bounds().size.width, design_units(324)},
                                            std::move(data));
    grid->setTag(kGridTag);
    grid->setTag_delegate(self<GRFoundController>());
    cell.contentView()->addSubview(grid);
}

// Unlike the grid, the ad cell is refilled on every call. The grey strip and the divider lines are
// added only on a cell's first fill (fresh), while the four slots are found again by tag and given
// the current answer's pictures.
void GRFoundController::fillAds(ui::TableViewCell& cell) {
    const bool fresh = !cell.viewWithTag(kAdStripTag);
    if (fresh) {
        auto strip = factory::create_sub_imgview_with_frame({0, 0, 640, 20});
        strip->setBackgroundColor(NSColor::HexadecimalColor("EEEEEE"));
        strip->setTag(kAdStripTag);
        strip->addSubview(foundLine({0, 0, 640, 2}, "FoundLineHorizontal.png"));
        strip->addSubview(foundLine({0, 18, 640, 2}, "FoundLineHorizontal.png"));
        cell.contentView()->addSubview(strip);
    }
    const auto& ads = found_->adReqObjectArr();
    const int count = ads ? static_cast<int>(ads->size()) : 0;
    // Slot s sits in a two-by-two grid at column s % 2 and row s / 2, centred at 160 + 320 *
    // column and 100 + 160 * row design units; slot 3, for example, is centred at (480, 260).
    for (int s = 0; s < kAdSlots; ++s) {
        auto slot =
            std::dynamic_pointer_cast<GRFoundAdvertiseIcon>(cell.viewWithTag(kFirstAdSlotTag + s));
        if (!slot) {
            slot = GRFoundAdvertiseIcon::create(
                factory::set_sub_frame({0, 0, 300, 160}),
                fnd::bindWeak(weakSelf<GRFoundController>(), &GRFoundController::tag_found_ad_icon),
                s);
            slot->setTag(kFirstAdSlotTag + s);
            slot->setCenter({design_units(160 + 320 * (s % 2)), design_units(100 + 160 * (s / 2))});
            cell.contentView()->addSubview(slot);
        }
        // Slots past the answer's ad count are cleared (no picture, empty ids) rather than
        // removed; with two ads, slots 0 and 1 are filled and slots 2 and 3 stay blank.
        const auto ad = s < count ? (*ads)[s] : nullptr;
        auto picture = ad ? pictures()->image(ad->adImageStr(), pixelsFor(300, 160)) : nullptr;
        slot->setIconImgNormal(picture);
        slot->setIconImgHighlighted(picture);
        slot->setDmId(ad ? ad->dmId() : "");
        slot->setTemplateId(ad ? ad->templateId() : "");
    }
    // The horizontal line at y 180 and the vertical one at x 320 (from y 20, 320 long) split the
    // slots into quarters; like the strip, they are drawn only once per cell.
    if (fresh) {
        cell.contentView()->addSubview(foundLine({0, 180, 640, 2}, "FoundLineHorizontal.png"));
        cell.contentView()->addSubview(foundLine({320, 20, 2, 320}, "FoundLineVertical.png"));
    }
}

// Every topic row shares one cell layout: the header, the picture and the view-all label are found
// by tag and created only when missing, then moved and refilled for this row.
void GRFoundController::fillTopic(ui::TableViewCell& cell, int row) {
    const auto& topics = *found_->topicReqObjectArr();
    if (row < 0 || row >= static_cast<int>(topics.size())) return;
    const auto& topic = topics[row];
    const bool last = row == static_cast<int>(topics.size()) - 1;
    // The first row starts its picture at 110 to leave room for the topics header, which every
    // other row hides; the other rows start at 10.
    const float y0 = row == 0 ? 110 : 10;
    auto content = cell.contentView();

    auto header = std::dynamic_pointer_cast<GRCellHeaderView>(cell.viewWithTag(kTopicHeaderTag));
    if (!header) {
        header = GRCellHeaderView::create(
            factory::set_sub_frame({0, 0, 640, 110}),
            fnd::bindWeak(weakSelf<GRFoundController>(), &GRFoundController::clickToMore));
        header->setTag(kTopicHeaderTag);
        content->addSubview(header);
    }
    header->setHidden(row != 0);
    header->setTitleStr(found_->topicTitle());
    header->setRightTitleStr("更多");

    // The row is stored as the content view's tag, and tap_topic reads it back from the tapped
    // view to find its topic. Because cells move between rows, it has to be set on every fill.
    content->setTag(row);

    auto picture = std::dynamic_pointer_cast<GRAdvertiseIcon>(cell.viewWithTag(kTopicPictureTag));
    const gfx::Rect pictureFrame = factory::set_sub_frame({10, y0, 620, 290});
    if (!picture) {
        picture = GRAdvertiseIcon::create(pictureFrame);
        picture->setTag(kTopicPictureTag);
        content->addSubview(picture);
        // The recognizer goes on the content view, not on the picture, so tap.view() in tap_topic
        // is the view that carries the row tag.
        auto tap = std::make_shared<ui::TapGestureRecognizer>();
        tap->addTarget(self<GRFoundController>(), &GRFoundController::tap_topic);
        content->addGestureRecognizer(tap);
    }
    picture->setFrame(pictureFrame);
    picture->setStatisticsDataWithObject(topic);
    picture->setIconImage(topic ? pictures()->image(topic->topicImageStr(), pixelsFor(620, 290))
                                : nullptr);
    // The screen's mid comes from the first topic filled while mid is unset or empty; later rows
    // leave it alone.
    if ((!mid() || mid()->empty()) && topic) setMid(topic->templateId());

    auto viewAll = std::dynamic_pointer_cast<ui::Label>(cell.viewWithTag(kViewAllTag));
    // The label sits right under the 290-high picture and is shown only on the last row; with
    // three topics, only row 2 shows it.
    const gfx::Rect viewAllFrame = factory::set_sub_frame({0, y0 + 290, 640, 90});
    if (!viewAll) {
        viewAll = std::make_shared<ui::Label>(viewAllFrame);
        viewAll->setTag(kViewAllTag);
        viewAll->setUserInteractionEnabled(true);
        viewAll->setBackgroundColor(gfx::Color::clearColor());
        viewAll->setTextAlignment(gfx::TextAlignment::Center);
        viewAll->setTextColor(gfx::Color::blackColor());
        viewAll->setFont(gfx::Font::systemFont(design_units(28)));
        viewAll->setText("查看全部");
        auto tap = std::make_shared<ui::TapGestureRecognizer>();
        tap->addTarget(self<GRFoundController>(), &GRFoundController::queryMoreTopic);
        viewAll->addGestureRecognizer(tap);
        content->addSubview(viewAll);
    }
    viewAll->setFrame(viewAllFrame);
    viewAll->setHidden(!last);
}

// Ad and topic links go through the data's delegate, which is read on each call, so a released
// router drops the tap. An empty link or missing data does nothing.
void GRFoundController::openLink(const std::string& url) {
    if (url.empty() || !data()) return;
    if (auto router = data()->delegate().lock()) router->open_web_from_set_with_url(url);
}

// Style taps open a new web view, not the call openLink uses.
void GRFoundController::tag_style_icon_by_data(const std::shared_ptr<GRSearchSortData>& style) {
    if (!style || style->foundStyleUrl().empty() || !data()) return;
    if (auto router = data()->delegate().lock())
        router->open_new_web_view_with_url(style->foundStyleUrl());
}

// The slot holding the button records its statistics before any check, and then the slot's usage
// event is pushed. The button's tag picks the slot, and a tag outside 0..3 stops before
// kFoundAdEvents is indexed.
void GRFoundController::tag_found_ad_icon(ui::Button& button) {
    if (auto slot = std::dynamic_pointer_cast<GRFoundAdvertiseIcon>(button.superview()))
        slot->setStatisticsInfo();
    const int s = button.tag();
    if (s < 0 || s >= kAdSlots) return;
    CLReporting::sharedInstance()->pushEvent_paraString(kFoundAdEvents[s], std::nullopt);
    const auto& ads = found_ ? found_->adReqObjectArr() : std::nullopt;
    // A slot with no matching ad, or with a null one, still counts the tap but opens nothing.
    if (!ads || s >= static_cast<int>(ads->size()) || !(*ads)[s]) return;
    openLink((*ads)[s]->adUrlStr());
}

// The picture's statistics are recorded even when the tagged row has no topic to open.
void GRFoundController::tap_topic(ui::GestureRecognizer& tap) {
    auto* content = tap.view();
    if (!content) return;
    if (auto picture =
            std::dynamic_pointer_cast<GRAdvertiseIcon>(content->viewWithTag(kTopicPictureTag)))
        picture->setStatisticsInfo();
    const auto& topics = found_ ? found_->topicReqObjectArr() : std::nullopt;
    const int row = content->tag();
    if (!topics || row < 0 || row >= static_cast<int>(topics->size()) || !(*topics)[row]) return;
    const auto& topic = (*topics)[row];
    // The topic's two links both go to linkForNetwork, which returns the one to open.
    openLink(linkForNetwork(topic->gprsUrlStr(), topic->wifiUrlStr()));
}

// A fresh bar is built on each call, and none of its views is looked up again.
std::shared_ptr<ui::View> GRFoundController::styleTopBarViewAtIndexPath(const ui::IndexPath& path) {
    auto bar = factory::create_sub_view_with_frame({0, 0, 640, 110});
    auto strip = factory::create_sub_imgview_with_frame({0, 0, 640, 20});
    strip->setBackgroundColor(NSColor::HexadecimalColor("EEEEEE"));
    bar->addSubview(strip);
    bar->addSubview(foundLine({0, 0, 640, 2}, "FoundLineHorizontal.png"));
    bar->addSubview(foundLine({0, 18, 640, 2}, "FoundLineHorizontal.png"));
    auto title = factory::create_sub_uilable_with_frame_with_text_with_color(
        {30, 20, 200, 90}, "火热专题", gfx::Color::blackColor());
    title->setFont(gfx::Font::systemFont(design_units(32)));
    title->setTextAlignment(gfx::TextAlignment::Left);
    bar->addSubview(title);
    auto more = factory::create_sub_button_with_frame_with_normal_img_with_highlight_img(
        {520, 20, 90, 90}, gfx::Image::named("moreNormal.png"), gfx::Image::named("moreHover.png"));
    // The tag is set, but the button passes an empty string to clickToMore, which ignores it, so
    // every bar's button opens the same more-topics link.
    more->setTag(path.row + 100);
    std::weak_ptr<GRFoundController> weak = self<GRFoundController>();
    more->addTarget(weak, fnd::bindWeak(weak, &GRFoundController::clickToMore, std::string()),
                    ui::ControlEvent::TouchUpInside);
    bar->addSubview(more);
    return bar;
}

// Records statistics for the first topic, then opens the answer's more-topics link.
void GRFoundController::clickToMore(const std::string&) {
    setTopicStatistics();
    if (found_) openLink(found_->moreTopicUrlStr());
}

// A tap on the view-all label takes the same path as the header's more link.
void GRFoundController::queryMoreTopic(ui::GestureRecognizer&) {
    clickToMore("");
}

// Only the first topic is counted, and only when it exists and is non-null.
void GRFoundController::setTopicStatistics() {
    const auto& topics = found_ ? found_->topicReqObjectArr() : std::nullopt;
    if (topics && !topics->empty() && topics->front())
        QVStatisticsViewBase::setStatisticsInfoWithObj(topics->front());
}

}  // namespace zorvan
