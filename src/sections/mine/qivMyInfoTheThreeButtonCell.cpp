/*
 * Builds a table cell of image buttons with count badges and captions, added one call at a time.
 * Each button's tag indexes allWebAddress_, which stores that button's link. The visible button
 * and a larger clear touch area share the tag, and both call openURL, which looks up the link and
 * passes it to the weak delegate. The Wi-Fi address given at creation is not stored, so the
 * delegate always receives none for it.
 */
#include "sections/mine/qivMyInfoTheThreeButtonCell.h"

#include "fnd/json.h"
#include "fnd/log.h"
#include "gfx/font.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace zorvan {

namespace {

// For example, centre (100, 50) and size 60 by 40 give (70, 30, 60, 40).
gfx::Rect centredAt(gfx::Point center, gfx::Size size) {
    return {center.x - size.width / 2, center.y - size.height / 2, size.width, size.height};
}

// The badge text: none for a missing count or "0".
std::optional<std::string> badgeText(const nlohmann::json& count) {
    // Strings are used as they are and other values go through textValue; empty text or "0" shows
    // no badge.
    if (count.is_null()) return std::nullopt;
    std::string text = count.is_string() ? count.get<std::string>() : fnd::json::textValue(count);
    if (text.empty() || text == "0") return std::nullopt;
    return text;
}

}  // namespace

std::shared_ptr<qivMyInfoTheThreeButtonCell> qivMyInfoTheThreeButtonCell::create(
    std::string reuseIdentifier) {
    auto cell = fnd::make<qivMyInfoTheThreeButtonCell>();
    cell->initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default,
                                        std::move(reuseIdentifier));
    return cell;
}

void qivMyInfoTheThreeButtonCell::
    creatButtonWithImage_andCenter_andSize_andURL_andWifiURL_andConnerNumber_andTag(
        gfx::ImagePtr image, gfx::Point center, gfx::Size size,
        const std::optional<std::string>& url, const std::optional<std::string>& /*wifi*/,
        const nlohmann::json& count, int tag) {
    // A negative tag stores no link. A tag past the end grows the list with empty entries: tag 2
    // on an empty list makes three entries, the first two none.
    if (tag >= 0) {
        if (static_cast<size_t>(tag) >= allWebAddress_.size()) allWebAddress_.resize(tag + 1);
        allWebAddress_[tag] = url;
    }
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The cell's own shared pointer is the target of both buttons.
    auto self = this->self<qivMyInfoTheThreeButtonCell>();

    auto picture = ui::Button::buttonWithType(ui::ButtonType::Custom);
    picture->setImage_forState(std::move(image), ui::ControlState::Normal);
    picture->setFrame(centredAt(center, size));
    picture->setBackgroundColor(gfx::Color::clearColor());
    picture->setTag(tag);
    picture->addTarget(self, &qivMyInfoTheThreeButtonCell::openURL,
                       ui::ControlEvent::TouchUpInside);
    addSubview(picture);
    pictures_.push_back(picture);

    auto area = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // The touch area keeps the same centre and extends each side by half of kTouchMargin.
    area->setFrame(centredAt(center, {size.width + kTouchMargin, size.height + kTouchMargin}));
    area->setBackgroundColor(gfx::Color::clearColor());
    area->setTag(tag);
    area->addTarget(self, &qivMyInfoTheThreeButtonCell::openURL, ui::ControlEvent::TouchUpInside);
    // Added after the picture, so it is stacked above it.
    addSubview(area);

    auto text = badgeText(count);
    // With no badge, the buttons still exist; only the badge is skipped.
    if (!text) return;
    auto badge = fnd::make<ui::ImageView>();
    badge->setImage(gfx::Image::named("my_info_bg.png"));
    // The frame is relative to the picture, so the badge sits at x 28 and rises 10 units above the
    // picture's top edge.
    badge->setFrame({28, -10, 34, 34});
    auto label = fnd::make<ui::Label>();
    label->setFrame({0, 0, 34, 34});
    label->setBackgroundColor(gfx::Color::clearColor());
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setTextColor(gfx::Color::rgb255(255, 67, 67));
    label->setFont(gfx::Font::systemFont(12));
    label->setText(*text);
    badge->addSubview(label);
    picture->addSubview(badge);
}

void qivMyInfoTheThreeButtonCell::creatLableWithText_andCenter_andSize(const std::string& text,
                                                                       gfx::Point center,
                                                                       gfx::Size size) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto label = fnd::make<ui::Label>();
    label->setText(text);
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setFont(gfx::Font::systemFont(12));
    label->setTextColor(gfx::Color::rgb255(102, 102, 102));
    label->setFrame(centredAt(center, size));
    addSubview(label);
}

void qivMyInfoTheThreeButtonCell::openURL(ui::Button& button) {
    std::optional<std::string> url;
    const int tag = button.tag();
    // A negative or unknown tag gives no link, but the delegate is still called, with none.
    if (tag >= 0 && static_cast<size_t>(tag) < allWebAddress_.size()) url = allWebAddress_[tag];
    // If the delegate is gone, nothing is sent; the log line runs either way.
    if (auto d = delegate_.lock()) d->catchOneOfThreeButtonURL_andWifiURL(url, std::nullopt);
    fnd::log::debug("open");
}

}  // namespace zorvan
