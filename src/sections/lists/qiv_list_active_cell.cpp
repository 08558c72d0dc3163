/*
 * Builds an event row's views once, fills them per item and lays them out for a measured title.
 * create runs initWithStyle_reuseIdentifier, which builds the card. refresh_cell_by_header_img_url
 * sets the texts, cover, badge and finished state. refresh_cell_frame_by_title_height then places
 * everything for the height that caculate_height_by_title returned. All cells share one cover
 * cache.
 */
#include "sections/lists/qiv_list_active_cell.h"

#include <cmath>
#include <string>
#include <utility>

#include "base/picture_file_memory.h"
#include "kit/GRLabelTool.h"
#include "kit/GRStretchableBgLable.h"
#include "kit/create_active_factory.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/screen.h"

namespace zorvan {

namespace {

using factory = create_active_factory;

// The measurement and the title label share this width and font, so the measured height matches
// the drawn text.
constexpr float kEventTitleWidth = 350;
constexpr float kEventTitleFont = 32;
// The badge's pictures follow its text; its frame is the box the text is measured in, as wide
// as the cover so that a three-character badge is not cut.
constexpr gfx::Rect kBadgeFrame{10, 20, 200, 40};

const gfx::Color kEventGrey = gfx::Color::white(153.f / 255);

// Zero lines lets a label wrap over as many lines as its text needs.
std::shared_ptr<ui::Label> eventLabel(float fontSize) {
    auto label = fnd::make<ui::Label>();
    label->setNumberOfLines(0);
    label->setTextAlignment(gfx::TextAlignment::Left);
    label->setBackgroundColor(gfx::Color::clearColor());
    label->setFont(gfx::Font::systemFont(design_units(fontSize)));
    return label;
}

std::shared_ptr<ui::ImageView> eventPicture(const char* name) {
    auto view = fnd::make<ui::ImageView>();
    view->setImage(gfx::Image::named(name));
    return view;
}

constexpr float kEventCoverSide = 200;
// Enough for the rows on screen and a few pages either side.
constexpr std::size_t kKeptCovers = 48;

// The cover read from its file at the pixel size it is drawn at: scaled once, not on every
// frame that draws the row, and kept by file and size so that a row scrolled back into view
// neither decodes nor scales it again.
gfx::ImagePtr eventCover(const std::string& path) {
    const float scale = gfx::Image::screenScale();
    // The side in pixels is 200 design units in points times the screen scale. For example, 100
    // points on a scale-2 screen give 200.
    const int side = static_cast<int>(std::lround(design_units(kEventCoverSide) * scale));
    // The cache is built on the first call and shared by every cell. Entries are keyed by path and
    // pixel side.
    static picture_file_memory covers(kKeptCovers);
    return covers.picture(path, std::to_string(side), [scale, side](const std::string& file) {
        auto image = gfx::Image::fromFile(file);
        // A failed load, a non-positive side, or a picture already side by side pixels is returned
        // as read.
        if (!image || side <= 0 || (image->pixelWidth() == side && image->pixelHeight() == side))
            return image;
        auto scaled = image->resized(side, side);
        // The scaled copy carries the screen scale so it draws at the cover's point size. If
        // resizing fails, the unscaled picture is used.
        return scaled ? scaled->withScale(scale) : image;
    });
}

// The first and stretched badge pictures of a badge kind.
std::pair<const char*, const char*> badgePictures(const std::string& kind) {
    if (kind == "2") return {"waipai_feel_first", "waipai_feel_stretch"};
    if (kind == "3") return {"waipai_tuijian_fist", "waipai_tuijian_stretch"};
    return {"waipai_guangfang_first", "waipai_guangfang_stretch"};
}

}  // namespace

std::shared_ptr<qiv_list_active_cell> qiv_list_active_cell::create(std::string reuseIdentifier) {
    auto cell = fnd::make<qiv_list_active_cell>();
    cell->initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default,
                                        std::move(reuseIdentifier));
    return cell;
}

void qiv_list_active_cell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                                         std::string reuseIdentifier) {
    ui::TableViewCell::initWithStyle_reuseIdentifier(style, std::move(reuseIdentifier));
    init_qiv_list_view();
}

void qiv_list_active_cell::init_qiv_list_view() {
    // The grey content view shows above the white card as the gap between rows.
    contentView()->setBackgroundColor(gfx::Color::white(238.f / 255));
    bg_view_ = fnd::make<ui::View>();
    bg_view_->setBackgroundColor(gfx::Color::whiteColor());
    contentView()->addSubview(bg_view_);

    title_label_ = eventLabel(kEventTitleFont);
    title_label_->setTextColor(gfx::Color::blackColor());
    person_label_ = eventLabel(24);
    time_label_ = eventLabel(24);
    money_label_ = eventLabel(24);
    regis_label_ = eventLabel(24);
    for (const auto& label : {person_label_, time_label_, money_label_, regis_label_})
        label->setTextColor(kEventGrey);

    header_img_view_ = fnd::make<ui::ImageView>();
    // Clipping lets the corner radius round the picture itself.
    header_img_view_->layer().setCornerRadius(2);
    header_img_view_->setClipsToBounds(true);
    over_img_view_ = eventPicture("list_over.png");
    person_img_view_ = eventPicture("list_person.png");
    time_img_view_ = eventPicture("list_time.png");
    money_img_view_ = eventPicture("list_money.png");
    join_img_view_ = eventPicture("list_join.png");

    // Bottom to top; a badge made later lies above them all.
    for (const std::shared_ptr<ui::View>& view :
         {std::static_pointer_cast<ui::View>(header_img_view_),
          std::static_pointer_cast<ui::View>(over_img_view_),
          std::static_pointer_cast<ui::View>(person_img_view_),
          std::static_pointer_cast<ui::View>(time_img_view_),
          std::static_pointer_cast<ui::View>(money_img_view_),
          std::static_pointer_cast<ui::View>(join_img_view_),
          std::static_pointer_cast<ui::View>(person_label_),
          std::static_pointer_cast<ui::View>(time_label_),
          std::static_pointer_cast<ui::View>(money_label_),
          std::static_pointer_cast<ui::View>(regis_label_),
          std::static_pointer_cast<ui::View>(title_label_)})
        bg_view_->addSubview(view);
}

float qiv_list_active_cell::caculate_height_by_title(const std::string& title) {
    // The 9999 unit height and the zero line limit let the text alone decide the result.
    return GRLabelTool::contentSizeWithLabelSize_text_font_numberOfLines_alignment(
               {design_units(kEventTitleWidth), design_units(9999)}, title,
               gfx::Font::systemFont(design_units(kEventTitleFont)), 0, gfx::TextAlignment::Left)
        .height;
}

void qiv_list_active_cell::refresh_cell_by_header_img_url(
    const std::string& path, const std::string& is_over, const std::string& start,
    const std::string& title, const std::string& person, const std::string& time,
    const std::string& money, const std::string& regis, const std::string& icon_bg) {
    person_label_->setText(person);
    title_label_->setText(title);
    time_label_->setText(time);
    money_label_->setText(money);
    regis_label_->setText(regis);
    header_img_view_->setImage(eventCover(path));
    refreshBadge(start, icon_bg);
    // Only "1" counts as finished. The stamp and title colour are set both ways, so a reused cell
    // drops the previous row's state.
    const bool finished = is_over == "1";
    over_img_view_->setHidden(!finished);
    title_label_->setTextColor(finished ? kEventGrey : gfx::Color::blackColor());
}

void qiv_list_active_cell::refreshBadge(const std::string& text, const std::string& kind) {
    // With no badge text, an existing badge keeps its view but shows nothing; no badge is created.
    if (text.empty() || text == "(null)") {
        if (start_img_view_) start_img_view_->setLableStr("");
        return;
    }
    const auto [first, stretch] = badgePictures(kind);
    // The badge is made for the first row that needs one and reused after that, with only its two
    // pictures swapped.
    if (!start_img_view_) {
        start_img_view_ = GRStretchableBgLable::create(
            gfx::Image::named(first), gfx::Image::named(stretch), gfx::Color::whiteColor(),
            gfx::Font::boldSystemFont(design_units(22)));
        start_img_view_->setFrame(factory::set_sub_frame(kBadgeFrame));
        bg_view_->addSubview(start_img_view_);
    } else {
        start_img_view_->firstImageView()->setImage(gfx::Image::named(first));
        start_img_view_->stretchImageView()->setImage(gfx::Image::named(stretch));
    }
    start_img_view_->setLableStr(text);
}

void qiv_list_active_cell::refresh_cell_frame_by_title_height(float t) {
    const auto frame = [](float x, float y, float w, float h) {
        return factory::set_sub_frame({x, y, w, h});
    };
    // u is one design unit in points. The title and the lines below it are built from u by hand,
    // because t is already in points and set_sub_frame would scale it again.
    const float u = design_units(1);
    header_img_view_->setFrame(frame(20, 20, kEventCoverSide, kEventCoverSide));
    if (start_img_view_) start_img_view_->setFrame(factory::set_sub_frame(kBadgeFrame));
    // The stamp is centred on the cover: 20 + (200 - 112) / 2 = 64 and 20 + (200 - 76) / 2 = 82.
    over_img_view_->setFrame(frame(64, 82, 112, 76));
    title_label_->setFrame({260 * u, 20 * u, kEventTitleWidth * u, t});
    const std::shared_ptr<ui::ImageView> icons[] = {person_img_view_, time_img_view_,
                                                    money_img_view_, join_img_view_};
    const std::shared_ptr<ui::Label> labels[] = {person_label_, time_label_, money_label_,
                                                 regis_label_};
    for (int i = 0; i < 4; ++i) {
        // The lines step by 34 units from t + 50. The title starts 20 units down, so the first
        // line sits 30 units below it.
        const float y = t + (50 + 34 * i) * u;
        icons[i]->setFrame({260 * u, y, 24 * u, 24 * u});
        // Labels start at 304 = 260 + 24 for the icon + 20 for the gap.
        labels[i]->setFrame({304 * u, y, 304 * u, 25 * u});
    }
    // The card starts 20 units down and is t + 208 high. That puts the row's bottom at t + 228,
    // which is kRowExtra.
    bg_view_->setFrame({0, 20 * u, 640 * u, t + 208 * u});
}

void qiv_list_active_cell::setSelected_animated(bool, bool animated) {
    // The base always receives false; animated is passed through.
    ui::TableViewCell::setSelected_animated(false, animated);
}

}  // namespace zorvan
