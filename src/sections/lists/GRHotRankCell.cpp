/*
 * Builds and fills one row of a ranked list: a clipped picture frame holding a default picture,
 * the head picture and a rank badge, then a two-line block of name over skill centred in the row,
 * then a grade value placed just left of its right-aligned unit. Every view is created once in
 * initWithStyle_reuseIdentifier, which create calls. After that the setters only change images and
 * text, plus a frame for the head picture and the grade value. setGradeValueStr reads the unit
 * label's current text, so the unit must be set before the value.
 */
#include "sections/lists/GRHotRankCell.h"

#include "kit/GRLabelTool.h"
#include "kit/GRRectTool.h"
#include "kit/create_active_factory.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace zorvan {

namespace {

using factory = create_active_factory;

const gfx::Color kRankGradeColor = gfx::Color::rgb255(255, 73, 120);

// Every label here has a clear background so the row or picture shows through. designFrame goes
// through set_sub_frame, and callers that need an exact size replace the frame afterwards.
std::shared_ptr<ui::Label> makeRankCellLabel(const gfx::Rect& designFrame, const gfx::Font& font,
                                             const gfx::Color& color,
                                             gfx::TextAlignment alignment) {
    auto label = fnd::make<ui::Label>(factory::set_sub_frame(designFrame));
    label->setBackgroundColor(gfx::Color::clearColor());
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    return label;
}

// The width or height of one line of the text, measured as the list measures it.
gfx::Size rankCellLineSize(const std::string& text, const gfx::Font& font, gfx::Size box) {
    return GRLabelTool::contentSizeWithLabelSize_text_font_numberOfLines_alignment(
        box, text, font, 1, gfx::TextAlignment::Left);
}

}  // namespace

void GRHotRankCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                                  std::string reuseIdentifier) {
    ui::TableViewCell::initWithStyle_reuseIdentifier(style, std::move(reuseIdentifier));

    // Subviews go into the frame in the order default picture, head picture, badge, so the head
    // picture covers the default one and the badge sits on top of both.
    pictureFrame_ = factory::create_sub_view_with_frame({30, 20, 120, 160});
    pictureFrame_->setBackgroundColor(gfx::Color::whiteColor());
    pictureFrame_->setClipsToBounds(true);
    contentView()->addSubview(pictureFrame_);

    defaultImageView_ = factory::create_sub_imgview_with_frame({3, 47, 114, 66});
    defaultImageView_->setImage(gfx::Image::named("defaultHeadImg.png"));
    pictureFrame_->addSubview(defaultImageView_);

    headImageView_ = factory::create_sub_imgview_with_frame({0, 0, 120, 160});
    headImageView_->setBackgroundColor(gfx::Color::clearColor());
    pictureFrame_->addSubview(headImageView_);

    // The badge lives in the picture frame's top-left corner, with the rank number centred over
    // it.
    rankNumberImgView_ = factory::create_sub_imgview_with_frame({0, 0, 30, 20});
    pictureFrame_->addSubview(rankNumberImgView_);
    rankNumberLable_ = makeRankCellLabel({0, 0, 30, 20}, gfx::Font::systemFont(design_units(20)),
                                         gfx::Color::whiteColor(), gfx::TextAlignment::Center);
    rankNumberImgView_->addSubview(rankNumberLable_);

    const gfx::Font nameFont = gfx::Font::systemFont(design_units(28));
    const gfx::Font skillFont = gfx::Font::systemFont(design_units(24));
    const gfx::Size box{design_units(400), design_units(80)};
    // Line heights come from a one-letter sample, so the text block's layout is fixed at creation
    // and does not change with the name or skill set later.
    const float n = rankCellLineSize("A", nameFont, box).height;
    const float s = rankCellLineSize("A", skillFont, box).height;
    const float gap = design_units(14);
    textBlock_ = fnd::make<ui::ImageView>(gfx::Rect(
        design_units(180), (design_units(200) - n - s - gap) / 2, design_units(400), n + gap + s));
    contentView()->addSubview(textBlock_);
    nameLabel_ = makeRankCellLabel({0, 0, 400, 0}, nameFont, gfx::Color::blackColor(),
                                   gfx::TextAlignment::Left);
    // Replaces the zero-height frame from the helper with one measured line. The skill label below
    // starts one gap under it.
    nameLabel_->setFrame({0, 0, design_units(400), n});
    textBlock_->addSubview(nameLabel_);
    skillLabel_ = makeRankCellLabel({0, 0, 400, 0}, skillFont, gfx::Color::rgb255(153, 153, 153),
                                    gfx::TextAlignment::Left);
    skillLabel_->setFrame({0, n + gap, design_units(400), s});
    textBlock_->addSubview(skillLabel_);

    // The unit is right-aligned in a box running from 510 to 610, so its text always ends at the
    // box's right edge. The grade label's x is replaced later by setGradeValueStr.
    unitLabel_ = makeRankCellLabel({510, 0, 100, 200}, gfx::Font::systemFont(design_units(24)),
                                   kRankGradeColor, gfx::TextAlignment::Right);
    contentView()->addSubview(unitLabel_);
    gradeLabel_ = makeRankCellLabel({200, 0, 300, 200}, gfx::Font::boldSystemFont(design_units(36)),
                                    kRankGradeColor, gfx::TextAlignment::Left);
    contentView()->addSubview(gradeLabel_);

    // A one-unit line at the bottom of the 200-unit row.
    auto separator = factory::create_sub_imgview_with_frame({0, 199, 640, 1});
    separator->setBackgroundColor(gfx::Color::rgb255(200, 199, 204));
    contentView()->addSubview(separator);
}

std::shared_ptr<GRHotRankCell> GRHotRankCell::create(std::string reuseIdentifier) {
    auto cell = fnd::make<GRHotRankCell>();
    cell->initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default,
                                        std::move(reuseIdentifier));
    return cell;
}

void GRHotRankCell::setRankValue(int rank) {
    // The badge background is set only here, so a cell that is never given a rank shows no badge
    // image.
    rankNumberImgView_->setImage(gfx::Image::named("RankTopBg.png"));
    rankNumberLable_->setText(std::to_string(rank));
}

void GRHotRankCell::setHeadImage(gfx::ImagePtr image) {
    // The frame comes from the image fitted to the 120 by 160 limit, so it changes with every
    // picture.
    const gfx::Rect frame = GRRectTool::frameWithImage_limitFrame_contentMode(
        image, factory::set_sub_frame({0, 0, 120, 160}), 1);
    headImageView_->setFrame(frame);
    headImageView_->setImage(std::move(image));
}

void GRHotRankCell::setNameStr(const std::string& name) {
    nameLabel_->setText(name);
}

void GRHotRankCell::setSkillStr(const std::string& skill) {
    skillLabel_->setText(skill);
}

void GRHotRankCell::setGradeUnitStr(const std::string& unit) {
    unitLabel_->setText(unit);
}

void GRHotRankCell::setGradeValueStr(const std::string& value) {
    // An empty unit measures as zero width.
    const gfx::Size box{design_units(640), design_units(200)};
    // Both widths are measured in a whole-row box, so neither depends on the labels' current
    // frames.
    const float unitWidth = rankCellLineSize(unitLabel_->text(), unitLabel_->font(), box).width;
    const float valueWidth = rankCellLineSize(value, gradeLabel_->font(), box).width;
    gfx::Rect frame = gradeLabel_->frame();
    // Taking design units as 1, a unit 40 wide and a value 90 wide give x = 600 - 40 - 90 = 470.
    // The value then spans 470 to 560, and the unit's text, right-aligned to 610, starts at 570.
    frame.origin.x = design_units(640 - 30 - 10) - unitWidth - valueWidth;
    gradeLabel_->setFrame(frame);
    gradeLabel_->setText(value);
}

}  // namespace zorvan
