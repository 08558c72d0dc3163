/*
 * Builds a search result row once at init and lets the setters fill and re-place its views. The
 * head picture sits in a clipped 180 by 240 box over a placeholder. The text block (name, price
 * line, stars) takes its height from measured font heights and is centred in the 280-unit row.
 * setTipsStr grows that block by a three-piece badge and centres it again. setTipsRemarkStr places
 * the remark after the price text as measured at call time, so it must follow setPriceStr and
 * setTimeStr.
 */
#include "sections/lists/GRSearchSortCell.h"

#include <algorithm>

#include "kit/GRLabelTool.h"
#include "kit/GRRectTool.h"
#include "kit/create_active_factory.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace zorvan {

namespace {

using factory = create_active_factory;

// The badge is 26 units high, with 12-unit end caps around a centre piece as wide as the tip text.
constexpr float kBadgeHeight = 26;
constexpr float kBadgeCap = 12;

std::shared_ptr<ui::Label> sortCellLabel(const gfx::Rect& frame, const gfx::Font& font,
                                         const gfx::Color& color, gfx::TextAlignment alignment) {
    auto label = fnd::make<ui::Label>(frame);
    label->setBackgroundColor(gfx::Color::clearColor());
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    return label;
}

// Returns the size of the text on one line within a box given in design units; the result is in
// points.
gfx::Size sortCellMeasure(const std::string& text, const gfx::Font& font, float boxW, float boxH) {
    return GRLabelTool::contentSizeWithLabelSize_text_font_numberOfLines_alignment(
        {design_units(boxW), design_units(boxH)}, text, font, 1, gfx::TextAlignment::Left);
}

// Makes a badge piece with its picture but an empty frame, so it shows nothing until a tip places
// it.
std::shared_ptr<ui::ImageView> badgePiece(const char* picture) {
    auto piece = fnd::make<ui::ImageView>(gfx::Rect{});
    piece->setImage(gfx::Image::named(picture));
    return piece;
}

}  // namespace

void GRSearchSortCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                                     std::string reuseIdentifier) {
    ui::TableViewCell::initWithStyle_reuseIdentifier(style, std::move(reuseIdentifier));
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);

    auto pictureFrame =
        fnd::make<ui::View>(create_active_factory::set_sub_frame({20, 20, 180, 240}));
    pictureFrame->setBackgroundColor(gfx::Color::whiteColor());
    // Clipping crops a head picture larger than the box; the placeholder is added first so the
    // head picture covers it.
    pictureFrame->setClipsToBounds(true);
    contentView()->addSubview(pictureFrame);
    auto placeholder =
        fnd::make<ui::ImageView>(create_active_factory::set_sub_frame({33, 87, 114, 66}));
    placeholder->setImage(gfx::Image::named("defaultHeadImg.png"));
    pictureFrame->addSubview(placeholder);
    headImageView_ = fnd::make<ui::ImageView>(gfx::Rect{});
    pictureFrame->addSubview(headImageView_);

    const gfx::Font nameFont = gfx::Font::systemFont(design_units(28));
    const gfx::Font priceFont = gfx::Font::systemFont(design_units(36));
    // Each font's one-line height, measured on a sample text.
    const float n = sortCellMeasure("A", nameFont, 400, 80).height;
    const float p = sortCellMeasure("￥500.00(2小时)", priceFont, 400, 80).height;
    // The block stacks the name, a 20-unit gap, the price, a 20-unit gap and the 24-unit stars. So
    // the stars start at n + p + 40 and end at the block's height.
    const float blockHeight = design_units(24 + 20 + 20) + n + p;
    // Centred vertically in the row: y = (280 units - blockHeight) / 2.
    originRect_ = {design_units(230), (design_units(kRowHeight) - blockHeight) / 2,
                   design_units(400), blockHeight};
    centerBarView_ = fnd::make<ui::View>(originRect_);
    contentView()->addSubview(centerBarView_);

    nameLabel_ = sortCellLabel({0, 0, design_units(400), n}, nameFont, gfx::Color::blackColor(),
                               gfx::TextAlignment::Left);
    centerBarView_->addSubview(nameLabel_);
    priceLabel_ = sortCellLabel({0, n + design_units(20), design_units(400), p}, priceFont,
                                gfx::Color::rgb255(255, 80, 0), gfx::TextAlignment::Left);
    centerBarView_->addSubview(priceLabel_);
    tipsRemarkLabel_ = sortCellLabel(gfx::Rect{}, gfx::Font::systemFont(design_units(24)),
                                     gfx::Color::rgb255(187, 187, 187), gfx::TextAlignment::Left);
    centerBarView_->addSubview(tipsRemarkLabel_);

    commentLevelImgView_ = fnd::make<ui::View>(
        gfx::Rect{0, n + p + design_units(40), design_units(200), design_units(24)});
    centerBarView_->addSubview(commentLevelImgView_);
    // Star i starts at 4 + 32i units, so the fifth star spans 132 to 156 inside the 200-unit
    // strip.
    for (int i = 0; i < kStars; ++i) {
        auto star = fnd::make<ui::ImageView>(
            create_active_factory::set_sub_frame({4 + 32.0f * i, 0, 24, 24}));
        star->setImage(gfx::Image::named("no_star.png"));
        commentLevelImgView_->addSubview(star);
        stars_.push_back(star);
    }

    discountLeft_ = badgePiece("ModelDiscountLeft.png");
    discountCenter_ = badgePiece("ModelDiscountCenter.png");
    discountRight_ = badgePiece("ModelDiscountRight.png");
    for (const auto& piece : {discountLeft_, discountCenter_, discountRight_})
        centerBarView_->addSubview(piece);
    discountLabel_ = sortCellLabel(gfx::Rect{}, gfx::Font::systemFont(design_units(20)),
                                   gfx::Color::whiteColor(), gfx::TextAlignment::Center);
    discountCenter_->addSubview(discountLabel_);

    // Right-aligned in a 300-unit box that ends 20 units from the row's right edge, with its
    // bottom on the text block's first bottom.
    commentNumLabel_ =
        sortCellLabel({design_units(640 - 20 - 300), originRect_.maxY() - design_units(100),
                       design_units(300), design_units(100)},
                      gfx::Font::systemFont(design_units(24)), gfx::Color::rgb255(153, 153, 153),
                      gfx::TextAlignment::Right);
    contentView()->addSubview(commentNumLabel_);

    // The separator lies on the row's last unit, 279 of 280.
    auto line = fnd::make<ui::View>(create_active_factory::set_sub_frame({0, 279, 640, 1}));
    line->setBackgroundColor(gfx::Color::rgb255(200, 199, 204));
    contentView()->addSubview(line);
}

std::shared_ptr<GRSearchSortCell> GRSearchSortCell::create(std::string reuseIdentifier) {
    auto cell = fnd::make<GRSearchSortCell>();
    cell->initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default,
                                        std::move(reuseIdentifier));
    return cell;
}

void GRSearchSortCell::setHeadImage(gfx::ImagePtr image) {
    headImageView_->setFrame(GRRectTool::frameWithImage_limitFrame_contentMode(
        image, create_active_factory::set_sub_frame({0, 0, 180, 240}), 1));
    headImageView_->setImage(std::move(image));
}

void GRSearchSortCell::setNameStr(const std::string& name) {
    nameLabel_->setText(name);
}

void GRSearchSortCell::setPriceStr(const std::string& price) {
    priceLabel_->setText(price);
}

void GRSearchSortCell::setTimeStr(const std::string& hours) {
    // Appends to whatever the label holds, so setPriceStr must run first on each reuse, or the
    // hours follow the previous person's line.
    priceLabel_->setText(priceLabel_->text() + hours);
}

void GRSearchSortCell::setCommentLevelNum(int n) {
    // For example, 3 fills stars 0 to 2, 7 fills all five and -1 fills none.
    const int full = std::clamp(n, 0, kStars);
    for (int i = 0; i < kStars; ++i)
        stars_[i]->setImage(gfx::Image::named(i < full ? "star.png" : "no_star.png"));
}

void GRSearchSortCell::setCommentNumStr(const std::string& text) {
    commentNumLabel_->setText(text);
}

void GRSearchSortCell::setTipsStr(const std::string& tips) {
    if (tips.empty()) {
        // Empty frames hide the badge pieces and the label.
        centerBarView_->setFrame(originRect_);
        for (const auto& piece : {discountLeft_, discountCenter_, discountRight_})
            piece->setFrame({});
        discountLabel_->setFrame({});
    } else {
        const float badge = design_units(kBadgeHeight);
        // The block grows by a 20-unit gap plus the badge, so the badge starts 20 units below the
        // stars' bottom.
        const float h = originRect_.height() + design_units(20) + badge;
        centerBarView_->setFrame(
            {originRect_.x(), (design_units(kRowHeight) - h) / 2, originRect_.width(), h});
        const gfx::Size text = sortCellMeasure(tips, discountLabel_->font(), 400, kBadgeHeight);
        const float cap = design_units(kBadgeCap);
        // With a tip 60 points wide, the left cap spans 0 to cap, the centre spans cap to cap + 60
        // and the right cap follows; all three sit on the block's bottom strip.
        discountLeft_->setFrame({0, h - badge, cap, badge});
        discountCenter_->setFrame({cap, h - badge, text.width, badge});
        discountRight_->setFrame({cap + text.width, h - badge, cap, badge});
        // The label's frame is in the centre piece's coordinates, so it starts at 0 and spans the
        // measured text.
        discountLabel_->setFrame({0, 0, text.width, text.height});
    }
    discountLabel_->setText(tips);
}

void GRSearchSortCell::setTipsRemarkStr(const std::string& remark) {
    if (remark.empty()) return;
    const gfx::Size size = sortCellMeasure(remark, tipsRemarkLabel_->font(), 400, 100);
    const gfx::Rect price = priceLabel_->frame();
    // The price text is measured again here, so the remark follows the line as it now stands,
    // hours included. It goes at the price x plus that width plus 10 units, centred vertically on
    // the price line.
    const float priceWidth =
        sortCellMeasure(priceLabel_->text(), priceLabel_->font(), 400, 80).width;
    tipsRemarkLabel_->setFrame({price.x() + priceWidth + design_units(10),
                                price.y() + (price.height() - size.height) / 2, size.width,
                                size.height});
    tipsRemarkLabel_->setText(remark);
}

}  // namespace zorvan
