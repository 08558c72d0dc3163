/*
 * Builds the home top bar once and afterwards only relays taps and city changes.
 * init_view_with_city lays every control on a screen-wide background 88 units high, with a grey
 * strip above it for the status bar. The city button is sized for the first name. placeCity fits
 * the label to the text and puts the arrow after it, both at build time and on each
 * onCitySelected.
 */
#include "sections/lists/qiv_hot_top_bar.h"

#include "fnd/str.h"
#include "gfx/image.h"
#include "kit/create_active_factory.h"
#include "ui/screen.h"

namespace zorvan {

namespace {

const gfx::Color kHotBarGrey = gfx::Color::white(250.f / 255);

// Converts a design-unit length to points with the factory's width fit.
float hotBarUnits(float value) {
    return create_active_factory::fit_width_to_bound(value);
}

// Gives the status bar height on system major version 7 or later. Earlier versions get 0, which
// leaves the strip empty.
float hotBarStatus() {
    return ui::Screen::main().systemMajorVersion() >= 7 ? ui::Screen::main().statusBarHeight() : 0;
}

std::shared_ptr<ui::Button> hotBarButton(const gfx::Rect& frame, const std::string& normal,
                                         const std::string& over) {
    auto button = fnd::make<ui::Button>(frame);
    button->setImage_forState(gfx::Image::named(normal), ui::ControlState::Normal);
    button->setImage_forState(gfx::Image::named(over), ui::ControlState::Highlighted);
    return button;
}

}  // namespace

void qiv_hot_top_bar::initWithFrame_with_city(const gfx::Rect& frame, const std::string& city) {
    // The frame comes first because the strip takes its width from bounds().
    setFrame(frame);
    init_view_with_city(city);
    setClipsToBounds(false);
}

void qiv_hot_top_bar::init_view_with_city(const std::string& city) {
    const float width = ui::Screen::main().bounds().width();
    auto background = fnd::make<ui::ImageView>(gfx::Rect{0, 0, width, hotBarUnits(88)});
    background->setUserInteractionEnabled(true);
    background->setBackgroundColor(kHotBarGrey);
    background->setImage(gfx::Image::named("chat_list_top_bar_bg.png"));
    addSubview(background);

    const float status = hotBarStatus();
    // At y = -status inside the background, the strip lies just above the bar's top edge.
    auto strip = fnd::make<ui::View>(gfx::Rect{0, -status, bounds().width(), status});
    strip->setBackgroundColor(kHotBarGrey);
    background->addSubview(strip);

    auto me = self<qiv_hot_top_bar>();
    // The width gives 28 units per counted character, plus 30 for the 10 unit gap and the 20 unit
    // arrow. A two-character name gives 2 × 28 + 30 = 86.
    const auto n = static_cast<float>(fnd::str::length16(city));
    cityBtn_ =
        fnd::make<ui::Button>(create_active_factory::set_sub_frame({20, 0, n * 28 + 30, 88}));
    cityBtn_->addTarget(me, &qiv_hot_top_bar::click_city, ui::ControlEvent::TouchUpInside);
    background->addSubview(cityBtn_);
    cityLabel_ = fnd::make<ui::Label>();
    cityLabel_->setFont(gfx::Font::systemFont(hotBarUnits(28)));
    cityLabel_->setTextAlignment(gfx::TextAlignment::Left);
    cityLabel_->setBackgroundColor(gfx::Color::clearColor());
    cityLabel_->setTextColor(gfx::Color::rgb255(255, 73, 120));
    cityBtn_->addSubview(cityLabel_);
    cityArrow_ = fnd::make<ui::ImageView>(create_active_factory::set_sub_frame({0, 0, 20, 12}));
    cityArrow_->setBackgroundColor(gfx::Color::clearColor());
    cityArrow_->setImage(gfx::Image::named("qiv_hot_found_arrow_down.png"));
    cityBtn_->addSubview(cityArrow_);
    cityLabel_->setText(city);
    placeCity();

    // The logo is centred: 265 + 110 / 2 = 320, half of 640.
    auto logo = fnd::make<ui::ImageView>(create_active_factory::set_sub_frame({265, 0, 110, 88}));
    logo->setImage(gfx::Image::named("qiv_hot_logo.png"));
    background->addSubview(logo);

    searchBtn_ = hotBarButton(create_active_factory::set_sub_frame({470, 0, 80, 88}),
                              "hot_search.png", "hot_search_over.png");
    searchBtn_->addTarget(me, &qiv_hot_top_bar::click_search, ui::ControlEvent::TouchUpInside);
    background->addSubview(searchBtn_);
    qrcodeBtn_ = hotBarButton(create_active_factory::set_sub_frame({550, 0, 80, 88}),
                              "hot_qrcode.png", "hot_qrcode_over.png");
    qrcodeBtn_->addTarget(me, &qiv_hot_top_bar::click_qrcode, ui::ControlEvent::TouchUpInside);
    background->addSubview(qrcodeBtn_);
}

void qiv_hot_top_bar::placeCity() {
    const auto n = static_cast<float>(fnd::str::length16(cityLabel_->text()));
    const float buttonHeight = cityBtn_->bounds().height();
    // The label is 28 units per character wide, centred in the button's height.
    auto label = create_active_factory::set_sub_frame({0, 0, n * 28, 88});
    label.origin.y = (buttonHeight - label.height()) / 2;
    cityLabel_->setFrame(label);
    const auto arrow = cityArrow_->frame();
    // The arrow centre is 10 units past the label's right edge plus half its width. For two
    // characters the arrow spans 66 to 86, filling the button sized for that name.
    cityArrow_->setCenter(
        {label.x() + label.width() + hotBarUnits(10) + arrow.width() / 2, buttonHeight / 2});
}

void qiv_hot_top_bar::onCitySelected(const std::string& city) {
    cityLabel_->setText(city);
    placeCity();
}

void qiv_hot_top_bar::click_city() {
    fnd::withDelegate(delegate_, [](auto& d) { d.qiv_hot_click_city(); });
}

void qiv_hot_top_bar::click_qrcode() {
    fnd::withDelegate(delegate_, [](auto& d) { d.qiv_hot_qrcode(); });
}

void qiv_hot_top_bar::click_search() {
    fnd::withDelegate(delegate_, [](auto& d) { d.qiv_hot_search(); });
}

}  // namespace zorvan
