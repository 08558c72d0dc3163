/*
 * Layout and lookup helpers shared by the chat screens. They convert design units and build the
 * labels and the title bar from them. They also move a table's top while keeping its bottom rows
 * in place, centre one line in the input field, and look up pictures and user ids. The lookups
 * return empty results instead of failing.
 */
#include "kit/chat_screen_parts.h"

#include <algorithm>

#include "fnd/file.h"
#include "fnd/sandbox.h"
#include "kit/create_active_factory.h"
#include "service/net_work_fun.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/screen.h"
#include "ui/scroll_view.h"
#include "ui/text_view.h"

namespace zorvan::chat_parts {

void moveTableTop(ui::ScrollView& table, float top) {
    const gfx::Rect f = table.frame();
    const gfx::Point offset = table.contentOffset();
    // The bottom edge stays put and the height never goes below 0.
    table.setFrame({f.x(), top, f.width(), std::max(0.0f, f.maxY() - top)});
    // Example: frame y=100 h=400, offset 50, top 60 gives frame y=60 h=440 and offset
    // 50+60-100=10. The last visible content line stays at 450 (10+440 = 50+400). The clamp keeps
    // the offset inside the scroll range.
    const float y = std::clamp(offset.y + top - f.y(), table.minimumContentOffset().y,
                               table.maximumContentOffset().y);
    table.setContentOffset({offset.x, y});
}

float statusHeight() {
    const auto& screen = ui::Screen::main();
    return screen.statusBarOverlap();
}

gfx::Rect units(float x, float y, float w, float h) {
    // All four values are scaled, positions as well as sizes.
    return {design_units(x), design_units(y), design_units(w), design_units(h)};
}

std::shared_ptr<ui::Label> label(const gfx::Rect& frame, float designFont, const gfx::Color& color,
                                 gfx::TextAlignment align) {
    auto l = fnd::make<ui::Label>(frame);
    l->setBackgroundColor(gfx::Color::clearColor());
    l->setFont(gfx::Font::systemFont(design_units(designFont)));
    l->setTextColor(color);
    l->setTextAlignment(align);
    return l;
}

std::optional<std::string> headPictureFile(const std::string& userId) {
    // Digits only, so a name with a slash or dots cannot point outside Documents; an empty id is
    // refused.
    if (userId.empty() ||
        !std::all_of(userId.begin(), userId.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::string path = fnd::Sandbox::documentsPath(userId);
    // Only an existing regular file counts: a directory or a symlink of that name gives nullopt.
    if (!fnd::file::exists(path) || fnd::file::isDirectory(path) || fnd::file::isSymlink(path))
        return std::nullopt;
    return path;
}

std::string ownUserId() {
    // Signed out means no client id, turned into "".
    return net_work_fun::net_fun_instance()->_send_client_id().value_or("");
}

gfx::ImagePtr pictureAt(const std::string& pathOrName) {
    if (pathOrName.empty()) return nullptr;
    // A slash means a file path; anything else is a bundle name.
    if (pathOrName.find('/') != std::string::npos) return gfx::Image::fromFile(pathOrName);
    return gfx::Image::named(pathOrName);
}

title_bar addTitleBar(ui::View& view, const std::string& title) {
    const float sb = statusHeight();
    const float width = ui::Screen::main().bounds().width();
    // The strip covers the status-bar height at the view's width, while the bar below it uses the
    // screen's width.
    auto strip = fnd::make<ui::ImageView>(gfx::Rect{0, 0, view.bounds().width(), sb});
    strip->setBackgroundColor(gfx::Color::rgb255(250, 250, 250));
    view.addSubview(strip);

    title_bar parts;
    parts.bar = fnd::make<ui::ImageView>(gfx::Rect{0, sb, width, design_units(88)});
    parts.bar->setImage(gfx::Image::named("message_top_bar.png"));
    parts.bar->setUserInteractionEnabled(true);
    view.addSubview(parts.bar);

    // The 200-point title width is not scaled, unlike its 88-unit height; it is centred on the
    // screen width.
    auto titleLabel = label({(width - 200) / 2, 0, 200, design_units(88)}, 38,
                            gfx::Color::rgb255(51, 51, 51), gfx::TextAlignment::Center);
    titleLabel->setText(title);
    parts.bar->addSubview(titleLabel);

    parts.back = fnd::make<ui::Button>();
    parts.back->setFrame(units(0, 0, 140, 88));
    parts.back->setImage_forState(gfx::Image::named("message_back.png"), ui::ControlState::Normal);
    parts.back->setImage_forState(gfx::Image::named("message_back_over.png"),
                                  ui::ControlState::Highlighted);
    parts.bar->addSubview(parts.back);
    return parts;
}

void centreOneLine(ui::TextView& field) {
    auto measurer = gfx::TextMeasurer::current();
    if (!measurer) return;
    // Half the spare height goes above and below. A 40-point field with a 20-point line gets 10 at
    // top and bottom; a field shorter than a line gets 0.
    const float edge =
        std::max(0.0f, (field.frame().height() - measurer->lineHeight(field.font())) / 2);
    field.setTextContainerInset({edge, 0, edge, 0});
}

}  // namespace zorvan::chat_parts
