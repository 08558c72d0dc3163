/*
 * Builds and fills one hot-page tile from fixed design-unit frames: a 275 by 367 clipped picture
 * box, and a 70-unit bar under it. Construction sets the frame and stores the owner's action, then
 * attaches a tap recogniser before buildContent lays out every subview. The setters after that
 * only change text, images, visibility and frames that depend on measured text widths. A tap first
 * records statistics, then calls the action with the tile's recogniser.
 */
#include "sections/lists/GRHotIconView.h"

#include "kit/GRLabelTool.h"
#include "kit/GRRectTool.h"
#include "kit/create_active_factory.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/tap_gesture_recognizer.h"

namespace zorvan {

namespace {

using factory = create_active_factory;

// Frames pass through set_sub_frame, so callers give design-unit rectangles. The clear background
// lets the strip or badge behind the label show through.
std::shared_ptr<ui::Label> makeHotTileLabel(const gfx::Rect& designFrame, const gfx::Font& font,
                                            const gfx::Color& color, gfx::TextAlignment alignment) {
    auto label = fnd::make<ui::Label>(factory::set_sub_frame(designFrame));
    label->setBackgroundColor(gfx::Color::clearColor());
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    return label;
}

std::shared_ptr<ui::ImageView> makeHotTilePiece(const gfx::Rect& designFrame, const char* image) {
    auto piece = factory::create_sub_imgview_with_frame(designFrame);
    piece->setImage(gfx::Image::named(image));
    return piece;
}

// Measures the text on one line, in a box 640 design units wide and of the given height. The tag,
// the unit position and the tips badge are all sized from this width.
float hotTileTextWidth(const std::string& text, const gfx::Font& font, float height) {
    return GRLabelTool::contentSizeWithLabelSize_text_font_numberOfLines_alignment(
               {design_units(640), height}, text, font, 1, gfx::TextAlignment::Left)
        .width;
}

}  // namespace

void GRHotIconView::initWithFrame_target_action(const gfx::Rect& frame, Action action) {
    setFrame(frame);
    action_ = std::move(action);
    tapGr_ = fnd::make<ui::TapGestureRecognizer>();
    tapGr_->addTarget(self<GRHotIconView>(), &GRHotIconView::tap);
    addGestureRecognizer(tapGr_);
    buildContent();
}

std::shared_ptr<GRHotIconView> GRHotIconView::create(const gfx::Rect& frame, Action action) {
    auto tile = fnd::make<GRHotIconView>();
    tile->initWithFrame_target_action(frame, std::move(action));
    return tile;
}

// Detaches the recogniser that initWithFrame_target_action attached. The check skips this when
// construction never reached that step.
GRHotIconView::~GRHotIconView() {
    if (tapGr_) removeGestureRecognizer(tapGr_.get());
}

void GRHotIconView::buildContent() {
    // Clipping the box crops a picture whose fitted frame overflows the 275 by 367 area.
    auto box = factory::create_sub_view_with_frame({0, 0, 275, 367});
    box->setBackgroundColor(gfx::Color::whiteColor());
    box->setClipsToBounds(true);
    addSubview(box);
    // The placeholder is centred: x = (275 - 114) / 2 = 80.5 and y = (367 - 66) / 2 = 150.5. The
    // picture view is added after it and has a clear background, so the placeholder shows while no
    // image is set.
    defaultImgView_ =
        makeHotTilePiece({(275 - 114) / 2.0f, (367 - 66) / 2.0f, 114, 66}, "defaultHeadImg.png");
    box->addSubview(defaultImgView_);
    pictureImgView_ = factory::create_sub_imgview_with_frame({0, 0, 275, 367});
    pictureImgView_->setBackgroundColor(gfx::Color::clearColor());
    box->addSubview(pictureImgView_);

    // The bar starts where the box ends, at 367. Its three pieces, 10 + 255 + 10, span the full
    // 275 width.
    auto bottomBar = factory::create_sub_view_with_frame({0, 367, 275, 70});
    addSubview(bottomBar);
    bottomBar->addSubview(makeHotTilePiece({0, 0, 10, 70}, "RankBottomBarLeft.png"));
    bottomBar->addSubview(makeHotTilePiece({10, 0, 255, 70}, "RankBottomBarCenter.png"));
    bottomBar->addSubview(makeHotTilePiece({265, 0, 10, 70}, "RankBottomBarRight.png"));
    nameLabel_ = makeHotTileLabel({20, 0, 150, 70}, gfx::Font::systemFont(design_units(28)),
                                  gfx::Color::blackColor(), gfx::TextAlignment::Left);
    bottomBar->addSubview(nameLabel_);

    // The tag is as wide as a two-character style, whatever it shows later.
    const gfx::Font skillFont = gfx::Font::systemFont(design_units(24));
    // The sample text fixes the centre width once. With the two caps, the tag's right edge sits 20
    // units in from the bar's right edge.
    const float sample = hotTileTextWidth("清新", skillFont, design_units(40));
    const float cap = design_units(20);
    const float tagWidth = cap + sample + cap;
    styleBarView_ = fnd::make<ui::ImageView>(
        gfx::Rect(design_units(275 - 20) - tagWidth, design_units(15), tagWidth, design_units(40)));
    bottomBar->addSubview(styleBarView_);
    auto tagLeft = fnd::make<ui::ImageView>(gfx::Rect(0, 0, cap, design_units(40)));
    tagLeft->setImage(gfx::Image::named("StyleBottomBarLeft.png"));
    styleBarView_->addSubview(tagLeft);
    auto tagCentre = fnd::make<ui::ImageView>(gfx::Rect(cap, 0, sample, design_units(40)));
    tagCentre->setImage(gfx::Image::named("StyleBottomBarCenter.png"));
    styleBarView_->addSubview(tagCentre);
    auto tagRight = fnd::make<ui::ImageView>(gfx::Rect(cap + sample, 0, cap, design_units(40)));
    tagRight->setImage(gfx::Image::named("StyleBottomBarRight.png"));
    styleBarView_->addSubview(tagRight);
    skillLabel_ = fnd::make<ui::Label>(gfx::Rect(cap, 0, sample, design_units(40)));
    skillLabel_->setBackgroundColor(gfx::Color::clearColor());
    skillLabel_->setTextAlignment(gfx::TextAlignment::Center);
    skillLabel_->setTextColor(gfx::Color::rgb255(102, 102, 102));
    skillLabel_->setFont(skillFont);
    styleBarView_->addSubview(skillLabel_);

    // The strip spans 307 to 367, so it lies on the box's bottom edge. Its colour is white level 0
    // at 0.3 alpha, a translucent dark band.
    maskBarView_ = factory::create_sub_imgview_with_frame({0, 307, 275, 60});
    maskBarView_->setBackgroundColor(gfx::Color::white(0, 0.3f));
    box->addSubview(maskBarView_);
    gradeLabel_ = makeHotTileLabel({20, 0, 255, 60}, gfx::Font::boldSystemFont(design_units(28)),
                                   gfx::Color::whiteColor(), gfx::TextAlignment::Left);
    maskBarView_->addSubview(gradeLabel_);
    // Starts at the grade label's x; setGradeUnitStr moves it past the grade text.
    unitLabel_ = makeHotTileLabel({20, 0, 200, 60}, gfx::Font::systemFont(design_units(20)),
                                  gfx::Color::whiteColor(), gfx::TextAlignment::Left);
    maskBarView_->addSubview(unitLabel_);

    // The badge is added to the tile rather than the clipped box. It stays hidden until setTipsStr
    // receives text.
    tipsBgImgView_ = makeHotTilePiece({0, 20, 114, 30}, "DiscountLeft.png");
    tipsBgImgView_->setHidden(true);
    addSubview(tipsBgImgView_);
    tipsLabel_ = makeHotTileLabel({10, 2, 100, 30}, gfx::Font::systemFont(design_units(20)),
                                  gfx::Color::whiteColor(), gfx::TextAlignment::Center);
    tipsBgImgView_->addSubview(tipsLabel_);
    tipsBgRightView_ = makeHotTilePiece({114, 20, 10, 30}, "DiscountRight.png");
    tipsBgRightView_->setHidden(true);
    addSubview(tipsBgRightView_);
}

// Statistics are recorded before the owner acts. An empty action still records the tap.
void GRHotIconView::tap(ui::GestureRecognizer&) {
    setStatisticsInfo();
    if (action_) action_(*tapGr_);
}

void GRHotIconView::setPictureImage(gfx::ImagePtr image) {
    if (!image) {
        pictureImgView_->setImage(nullptr);
        return;
    }
    // The fitted frame uses content mode 1 within the scaled box rect. A null image just clears
    // the view, so the placeholder shows again.
    pictureImgView_->setFrame(GRRectTool::frameWithImage_limitFrame_contentMode(
        image, factory::set_sub_frame({0, 0, 275, 367}), 1));
    pictureImgView_->setImage(std::move(image));
}

void GRHotIconView::setNameStr(const std::string& name) {
    nameLabel_->setText(name);
}

void GRHotIconView::setGradeValueStr(const std::string& value) {
    maskBarView_->setHidden(value.empty());
    gradeLabel_->setText(value);
}

void GRHotIconView::setGradeUnitStr(const std::string& unit) {
    // Example: with the grade label at x 20 and its text measuring 60, the unit label moves to x
    // 90. This uses the grade text as it is now, so a later value change leaves the unit where it
    // was.
    const float valueWidth =
        hotTileTextWidth(gradeLabel_->text(), gradeLabel_->font(), gradeLabel_->frame().height());
    gfx::Rect frame = unitLabel_->frame();
    frame.origin.x = gradeLabel_->frame().x() + valueWidth + design_units(10);
    unitLabel_->setFrame(frame);
    unitLabel_->setText(unit);
}

void GRHotIconView::setSkillStr(const std::string& skill) {
    styleBarView_->setHidden(skill.empty());
    skillLabel_->setText(skill);
}

void GRHotIconView::setTipsStr(const std::optional<std::string>& tips) {
    // Without tips, both badge pieces are hidden and the old text stays.
    tipsBgImgView_->setHidden(!tips);
    tipsBgRightView_->setHidden(!tips);
    if (!tips) return;
    tipsLabel_->setText(*tips);
    // Example: text 80 wide gives a label 80 wide, a body 100 wide starting at x 0, and the right
    // cap moved to x 100.
    const float width = hotTileTextWidth(*tips, tipsLabel_->font(), tipsLabel_->frame().height());
    gfx::Rect label = tipsLabel_->frame();
    label.size.width = width;
    tipsLabel_->setFrame(label);
    gfx::Rect body = tipsBgImgView_->frame();
    body.size.width = width + design_units(20);
    tipsBgImgView_->setFrame(body);
    gfx::Rect capFrame = tipsBgRightView_->frame();
    capFrame.origin.x = body.x() + body.width();
    tipsBgRightView_->setFrame(capFrame);
}

}  // namespace zorvan
