/*
 * Builds one of the three top cards of a ranking. The card has a clipped 180 by 240 picture box
 * with a default picture, the head picture and a dark name strip, a rank badge over its corner,
 * and a three-piece bar below. Under that come a centred grade value with its unit and then the
 * skill line. buildContent makes every view once at creation, and the setters afterwards change
 * text, images and the grade layout. setGradeUnitStr measures the value label's current text to
 * centre value and unit together and moves the skill line below them, so the value must be set
 * first. When an action is given, a tap records statistics and calls the action with the card.
 */
#include "sections/lists/GRHotRankTopIcon.h"

#include <algorithm>

#include "kit/GRLabelTool.h"
#include "kit/GRRectTool.h"
#include "kit/create_active_factory.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/tap_gesture_recognizer.h"

namespace zorvan {

namespace {

// Card width, picture box height and bottom bar height, in design units.
constexpr float kCardWidth = 180;
constexpr float kBoxHeight = 240;
constexpr float kBarHeight = 90;
const gfx::Color kTopIconGradeColor = gfx::Color::rgb255(255, 73, 120);

std::shared_ptr<ui::Label> topIconLabel(const gfx::Rect& frame, const gfx::Font& font,
                                        const gfx::Color& color, gfx::TextAlignment alignment) {
    auto label = fnd::make<ui::Label>(frame);
    label->setBackgroundColor(gfx::Color::clearColor());
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    return label;
}

std::shared_ptr<ui::ImageView> topIconPicture(const gfx::Rect& frame, const char* name) {
    auto view = fnd::make<ui::ImageView>(frame);
    view->setImage(gfx::Image::named(name));
    return view;
}

// One line of the text in the card's width; a value reused from a narrower card is measured
// against the whole width, never against the frame the previous value left.
gfx::Size topIconLine(const std::string& text, const gfx::Font& font) {
    return GRLabelTool::contentSizeWithLabelSize_text_font_numberOfLines_alignment(
        {design_units(kCardWidth), design_units(kBarHeight)}, text, font, 1,
        gfx::TextAlignment::Left);
}

}  // namespace

GRHotRankTopIcon::~GRHotRankTopIcon() {
    // Detaches the recognizer added in initWithFrame_with_target_action. A card made without an
    // action has none.
    if (tap_) removeGestureRecognizer(tap_.get());
}

void GRHotRankTopIcon::initWithFrame(const gfx::Rect& frame) {
    setFrame(frame);
    buildContent();
}

void GRHotRankTopIcon::initWithFrame_with_target_action(const gfx::Rect& frame,
                                                        std::weak_ptr<fnd::Object> target,
                                                        Action action) {
    initWithFrame(frame);
    // Without an action the card takes no taps.
    if (!action) return;
    tap_ = fnd::make<ui::TapGestureRecognizer>();
    std::weak_ptr<GRHotRankTopIcon> weak = self<GRHotRankTopIcon>();
    // The closure holds the card weakly and does nothing once it is gone. Statistics are recorded
    // before the action runs.
    tap_->addTarget(std::move(target), [weak, action](ui::GestureRecognizer&) {
        auto card = weak.lock();
        if (!card) return;
        card->setStatisticsInfo();
        action(*card);
    });
    addGestureRecognizer(tap_);
}

std::shared_ptr<GRHotRankTopIcon> GRHotRankTopIcon::create(const gfx::Rect& frame,
                                                           std::weak_ptr<fnd::Object> target,
                                                           Action action) {
    auto card = fnd::make<GRHotRankTopIcon>();
    card->initWithFrame_with_target_action(frame, std::move(target), std::move(action));
    return card;
}

void GRHotRankTopIcon::buildContent() {
    auto box =
        fnd::make<ui::View>(create_active_factory::set_sub_frame({0, 0, kCardWidth, kBoxHeight}));
    box->setBackgroundColor(gfx::Color::whiteColor());
    box->setClipsToBounds(true);
    addSubview(box);
    // The default picture goes in first, so the head picture added above it covers it once set.
    box->addSubview(topIconPicture(create_active_factory::set_sub_frame({33, 87, 114, 66}),
                                   "defaultHeadImg.png"));
    // The frame stays empty until setHeadImage sizes it to the image.
    headImageView_ = fnd::make<ui::ImageView>(gfx::Rect{});
    headImageView_->setBackgroundColor(gfx::Color::clearColor());
    box->addSubview(headImageView_);

    // The strip covers the box's bottom 40 units, from 200 to 240, darkening the picture behind
    // the white name.
    auto strip =
        fnd::make<ui::View>(create_active_factory::set_sub_frame({0, 200, kCardWidth, 40}));
    strip->setBackgroundColor(gfx::Color::rgba(0, 0, 0, 0.3f));
    box->addSubview(strip);
    nameLabel_ = topIconLabel(create_active_factory::set_sub_frame({20, 0, 160, 40}),
                              gfx::Font::systemFont(design_units(24)), gfx::Color::whiteColor(),
                              gfx::TextAlignment::Left);
    strip->addSubview(nameLabel_);

    // Added to the card rather than the box, so the box's clipping does not cut the badge and it
    // sits above the picture.
    rankNumberImgView_ =
        fnd::make<ui::ImageView>(create_active_factory::set_sub_frame({0, 0, 50, 50}));
    addSubview(rankNumberImgView_);

    // The bottom bar is three images: a 10-unit left cap, a 160-unit centre and a 10-unit right
    // cap, together the card's 180 width.
    addSubview(topIconPicture(create_active_factory::set_sub_frame({0, kBoxHeight, 10, kBarHeight}),
                              "MoreRankBottomBarLeft.png"));
    addSubview(
        topIconPicture(create_active_factory::set_sub_frame({10, kBoxHeight, 160, kBarHeight}),
                       "MoreRankBottomBarCenter.png"));
    addSubview(
        topIconPicture(create_active_factory::set_sub_frame({170, kBoxHeight, 10, kBarHeight}),
                       "MoreRankBottomBarRight.png"));

    const gfx::Font valueFont = gfx::Font::boldSystemFont(design_units(32));
    // The initial grade bar height comes from a one-digit sample, and setGradeUnitStr resizes the
    // bar later.
    const float valueHeight = topIconLine("0", valueFont).height;
    gradeBarView_ = fnd::make<ui::ImageView>(
        gfx::Rect{0, design_units(kBoxHeight + 10), design_units(kCardWidth), valueHeight});
    addSubview(gradeBarView_);
    gradeLabel_ = topIconLabel({0, 0, design_units(kCardWidth), valueHeight}, valueFont,
                               kTopIconGradeColor, gfx::TextAlignment::Left);
    gradeBarView_->addSubview(gradeLabel_);
    unitLabel_ = topIconLabel(gfx::Rect{}, gfx::Font::systemFont(design_units(20)),
                              kTopIconGradeColor, gfx::TextAlignment::Left);
    gradeBarView_->addSubview(unitLabel_);

    const gfx::Font skillFont = gfx::Font::systemFont(design_units(24));
    // The skill line sits 10 units under the grade bar. Its height comes from a two-character
    // sample, so it does not depend on the text set later.
    skillLabel_ =
        topIconLabel({0, gradeBarView_->frame().maxY() + design_units(10), design_units(kCardWidth),
                      topIconLine("性感", skillFont).height},
                     skillFont, gfx::Color::rgb255(102, 102, 102), gfx::TextAlignment::Center);
    addSubview(skillLabel_);
}

void GRHotRankTopIcon::setRankValue(int rank) {
    // Ranks outside 1 to 3 leave the current badge image unchanged.
    if (rank < 1 || rank > 3) return;
    rankNumberImgView_->setImage(gfx::Image::named("RankTop" + std::to_string(rank) + ".png"));
}

void GRHotRankTopIcon::setHeadImage(gfx::ImagePtr image) {
    // The frame is fitted from the image within the 180 by 240 box, which clips whatever extends
    // past it.
    headImageView_->setFrame(GRRectTool::frameWithImage_limitFrame_contentMode(
        image, create_active_factory::set_sub_frame({0, 0, kCardWidth, kBoxHeight}), 1));
    headImageView_->setImage(std::move(image));
}

void GRHotRankTopIcon::setNameStr(const std::string& name) {
    nameLabel_->setText(name);
}

void GRHotRankTopIcon::setSkillStr(const std::string& skill) {
    skillLabel_->setText(skill);
}

void GRHotRankTopIcon::setGradeValueStr(const std::string& value) {
    gradeLabel_->setText(value);
}

void GRHotRankTopIcon::setGradeUnitStr(const std::string& unit) {
    // Measures the value text already set, not text set afterwards, so setGradeValueStr must come
    // first.
    const gfx::Size value = topIconLine(gradeLabel_->text(), gradeLabel_->font());
    const gfx::Size unitSize = topIconLine(unit, unitLabel_->font());
    const float gap = design_units(10);
    // Taking design units as 1: a value 60 wide, a unit 30 wide and a gap of 10 give a bar 100
    // wide at x = (180 - 100) / 2 = 40. The value fills 0 to 60 and the unit 70 to 100.
    const float width = value.width + unitSize.width + gap;
    const float height = std::max(value.height, unitSize.height);
    gradeBarView_->setFrame(
        {(design_units(kCardWidth) - width) / 2, design_units(kBoxHeight + 10), width, height});
    gradeLabel_->setFrame({0, 0, value.width, height});
    unitLabel_->setFrame({value.width + gap, 0, unitSize.width, height});
    gfx::Rect skill = skillLabel_->frame();
    // The skill line follows the bar's new bottom, one gap below it.
    skill.origin.y = gradeBarView_->frame().maxY() + gap;
    skillLabel_->setFrame(skill);
    unitLabel_->setText(unit);
}

}  // namespace zorvan
