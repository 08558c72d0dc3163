/*
 * Builds the notice laid over a list that has nothing to show. create makes the view and calls
 * initWithFrame_tipType_target_action, which sets the frame, hides the view, adds one tap
 * recognizer and then, by type, builds either the banner or both picture views. setTipType later
 * toggles whichever of those sub-views exist, while tipView_ stays the view chosen when they were
 * built. setTipTitle and setTipSubtitle reach their labels inside tipView_ through fixed tags, so
 * the tags given in makeTipLabel and the ones searched for must stay the same.
 */
#include "kit/GRMsgStatusTipView.h"

#include "gfx/image.h"
#include "kit/GRLabelTool.h"
#include "kit/create_active_factory.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/tap_gesture_recognizer.h"

namespace zorvan {

namespace {

using factory = create_active_factory;

// An opaque colour with equal red, green and blue.
gfx::Color grey(float level) {
    return gfx::Color::rgba(level, level, level, 1);
}

// Each tip label gets a tag, because the title setters find labels only by tag; the font size is
// given in design units.
std::shared_ptr<ui::Label> makeTipLabel(const gfx::Rect& frame, int tag, const std::string& text,
                                        const gfx::Color& color, float designFontSize) {
    auto label = fnd::make<ui::Label>(frame);
    label->setTag(tag);
    label->setText(text);
    label->setBackgroundColor(gfx::Color::clearColor());
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setTextColor(color);
    label->setFont(gfx::Font::systemFont(design_units(designFontSize)));
    return label;
}

// Height of one centred line of the text in the design box of 640 × 80 units.
float lineHeight(const std::string& text, float designFontSize) {
    // GRLabelTool ignores the 1 and wraps at words, so a text wider than 640 units gives the
    // height of all of its lines, not just one.
    return GRLabelTool::contentSizeWithLabelSize_text_font_numberOfLines_alignment(
               {design_units(640), design_units(80)}, text, gfx::Font::systemFont(design_units(designFontSize)), 1,
               gfx::TextAlignment::Center)
        .height;
}

}  // namespace

void GRMsgStatusTipView::initWithFrame_tipType_target_action(
    const gfx::Rect& frame, int tipType, const std::shared_ptr<fnd::Object>& target,
    const std::string& action) {
    setFrame(frame);
    setHidden(true);
    tipType_ = tipType;
    auto tap = fnd::make<ui::TapGestureRecognizer>();
    // With an empty action the recognizer is still added, but it has no target.
    if (!action.empty()) tap->addTarget(target, action);
    addGestureRecognizer(tap);
    // Any other type builds nothing, so setTipType, tipView and the title setters all find null
    // sub-views.
    if (tipType == NoNetworkBanner)
        buildBanner();
    else if (tipType == NoContent || tipType == NoNetwork)
        buildTips();
}

std::shared_ptr<GRMsgStatusTipView> GRMsgStatusTipView::create(
    const gfx::Rect& frame, int tipType, const std::shared_ptr<fnd::Object>& target,
    const std::string& action) {
    auto view = fnd::make<GRMsgStatusTipView>();
    view->initWithFrame_tipType_target_action(frame, tipType, target, action);
    return view;
}

void GRMsgStatusTipView::buildBanner() {
    // Frames fit a 640 × 80 strip: the 40-unit alert icon at y 20 and the 20-unit arrow at y 30
    // are both centred vertically (20 + 40 + 20 = 80), the arrow ends at x 610, and the text spans
    // 80 to 592 between them.
    auto banner = factory::create_sub_imgview_with_frame_with_normal_img_with_highlight_img(
        {0, 0, 640, 80}, gfx::Image::named("message_list_bg.png"), nullptr);
    banner->setUserInteractionEnabled(true);
    auto alert = gfx::Image::named("message_list_alert.png");
    banner->addSubview(factory::create_sub_imgview_with_frame_with_normal_img_with_highlight_img(
        {20, 20, 40, 40}, alert, alert));
    auto arrow = gfx::Image::named("message_list_right_arrow.png");
    banner->addSubview(factory::create_sub_imgview_with_frame_with_normal_img_with_highlight_img(
        {598, 30, 12, 20}, arrow, arrow));
    banner->addSubview(
        factory::create_sub_uilable_with_frame_with_text_with_color_with_text_color_font_align(
            {80, 0, 512, 80}, "当前网络不可用,请检查网络设置。", gfx::Color::clearColor(),
            grey(0.4f), gfx::Font::systemFont(design_units(24)), gfx::TextAlignment::Left));
    addSubview(banner);
    // Kept so that setTipType can hide or show the banner.
    banner_ = banner;
}

std::shared_ptr<ui::View> GRMsgStatusTipView::buildTipView(const std::string& pictureName) {
    // The tip view fills the bounds; its picture is 160 units square, with its top at 300 units
    // and x = (w − 160 units) / 2 so it sits centred horizontally.
    float w = bounds().size.width, h = bounds().size.height;
    auto view = fnd::make<ui::View>(gfx::Rect(0, 0, w, h));
    auto picture = fnd::make<ui::ImageView>(
        gfx::Rect((w - design_units(160)) / 2, design_units(300), design_units(160), design_units(160)));
    picture->setImage(gfx::Image::named(pictureName));
    view->addSubview(picture);
    return view;
}

void GRMsgStatusTipView::buildTips() {
    float w = bounds().size.width;
    // 460 units; each first label starts 40 units lower, at 500 units.
    float pictureBottom = design_units(300) + design_units(160);

    noContentView_ = buildTipView("noContentTip.png");
    const std::string noContent = "暂时无内容";
    noContentView_->addSubview(
        makeTipLabel({0, pictureBottom + design_units(40), w, lineHeight(noContent, 28)},
                     kNoContentTextTag, noContent, grey(0.6667f), 28));
    addSubview(noContentView_);

    noNetworkView_ = buildTipView("noNetworkTip.png");
    const std::string noNetwork = "当前网络不可用";
    auto title = makeTipLabel({0, pictureBottom + design_units(40), w, lineHeight(noNetwork, 32)},
                              kNoNetworkTitleTag, noNetwork, grey(0.4f), 32);
    noNetworkView_->addSubview(title);
    // The hint sits 20 units below the title's measured bottom, so a title that wraps pushes it
    // down; the hint's own height is fixed at 80 units.
    noNetworkView_->addSubview(makeTipLabel({0, title->frame().maxY() + design_units(20), w, design_units(80)},
                                            kNoNetworkHintTag, "请检查网络后，轻触屏幕重新加载",
                                            grey(0.4f), 28));
    addSubview(noNetworkView_);

    // Relies on tipType_ being set before this runs, as init does; tipView_ is fixed here and
    // setTipType does not change it.
    bool noNetworkShown = tipType_ == NoNetwork;
    noNetworkView_->setHidden(!noNetworkShown);
    noContentView_->setHidden(noNetworkShown);
    tipView_ = noNetworkShown ? noNetworkView_ : noContentView_;
}

void GRMsgStatusTipView::setTipType(int tipType) {
    tipType_ = tipType;
    // tipType_ is stored even for values outside the three, which makes setTipTitle pick tag 0 and
    // return.
    if (tipType != NoNetworkBanner && tipType != NoContent && tipType != NoNetwork) return;
    if (banner_) banner_->setHidden(tipType != NoNetworkBanner);
    if (noContentView_) noContentView_->setHidden(tipType != NoContent);
    if (noNetworkView_) noNetworkView_->setHidden(tipType != NoNetwork);
}

void GRMsgStatusTipView::setTipTitle(const std::string& title) {
    if (!tipView_) return;
    // The tag follows the current tipType_, but the search runs in tipView_ from creation; after
    // setTipType switches to the other picture type, the tag belongs to the other view and that
    // view is not searched.
    int tag = tipType_ == NoNetwork   ? kNoNetworkTitleTag
              : tipType_ == NoContent ? kNoContentTextTag
                                      : 0;
    if (tag == 0) return;
    if (auto label = std::dynamic_pointer_cast<ui::Label>(tipView_->viewWithTag(tag)))
        label->setText(title);
}

void GRMsgStatusTipView::setTipSubtitle(const std::string& subtitle) {
    if (!tipView_) return;
    // Only the no-network view has a hint label, so with the no-content view as tipView_ nothing
    // is written.
    if (auto label = std::dynamic_pointer_cast<ui::Label>(tipView_->viewWithTag(kNoNetworkHintTag)))
        label->setText(subtitle);
}

}  // namespace zorvan
