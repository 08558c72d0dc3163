/*
 * Builds and refreshes a home tile. Creation passes the tile, icon and label frames through
 * set_sub_frame, hooks press and release to swap between two stored background colours, and
 * centres or left-aligns the label. A refresh sets the word, the colours and the icon. The icon is
 * loaded from disk only when safe_icon_path places it inside the web or chat picture folder;
 * otherwise the named default picture is used. The badge is built on the first non-empty count and
 * is afterwards only updated or hidden.
 */
#include "sections/lists/qiv_tag_view.h"

#include <filesystem>

#include "fnd/file.h"
#include "kit/UIColorAdditions.h"
#include "kit/create_active_factory.h"
#include "service/local_picture.h"

namespace zorvan {

namespace {

// Whether `path` lies inside `folder` once links and ".." are resolved.
bool tileIconInside(const std::filesystem::path& path, const std::string& folder) {
    // An error while canonicalising the folder counts as no match rather than raising an
    // exception.
    std::error_code ec;
    auto root = std::filesystem::weakly_canonical(folder, ec);
    if (ec) return false;
    auto rel = path.lexically_relative(root);
    // Rejects paths that climb out through ".." and the root itself, so only entries strictly
    // below it count: for root /a/web, /a/web/x.png passes, while /a/web and /a/chat/x.png do not.
    return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

}  // namespace

std::shared_ptr<qiv_tag_view> qiv_tag_view::get_instance_by_frame_icon_frame_label_frame_align(
    const gfx::Rect& frame, const gfx::Rect& icon_frame, const gfx::Rect& label_frame, int align) {
    auto tile = fnd::make<qiv_tag_view>();
    tile->init_with_frame_icon_frame_label_frame_align(frame, icon_frame, label_frame, align);
    return tile;
}

void qiv_tag_view::init_with_frame_icon_frame_label_frame_align(const gfx::Rect& frame,
                                                                const gfx::Rect& icon_frame,
                                                                const gfx::Rect& label_frame,
                                                                int align) {
    setFrame(create_active_factory::set_sub_frame(frame));
    auto me = self<qiv_tag_view>();
    addTarget(me, &qiv_tag_view::touch_down, ui::ControlEvent::TouchDown);
    // Release, dragging off and cancellation all restore the normal colour, so an interrupted
    // press does not leave the tile dark.
    addTarget(me, &qiv_tag_view::touch_up,
              ui::ControlEvent::TouchUpInside | ui::ControlEvent::TouchDragExit |
                  ui::ControlEvent::TouchCancel);
    init_view_with_icon_frame_label_frame_align(icon_frame, label_frame, align);
}

void qiv_tag_view::init_view_with_icon_frame_label_frame_align(const gfx::Rect& icon_frame,
                                                               const gfx::Rect& label_frame,
                                                               int align) {
    icon_view_ = fnd::make<ui::ImageView>(create_active_factory::set_sub_frame(icon_frame));
    addSubview(icon_view_);
    text_label_ = fnd::make<ui::Label>(create_active_factory::set_sub_frame(label_frame));
    text_label_->setBackgroundColor(gfx::Color::clearColor());
    // An align of 1 centres the label; any other value left-aligns it.
    text_label_->setTextAlignment(align == 1 ? gfx::TextAlignment::Center
                                             : gfx::TextAlignment::Left);
    addSubview(text_label_);
}

void qiv_tag_view::touch_down() {
    // An unparsable hex string makes the tile clear rather than keeping the previous colour.
    setBackgroundColor(
        UIColorAdditions::colorWithRGBAHexString(bg_over_col_).value_or(gfx::Color::clearColor()));
}

void qiv_tag_view::touch_up() {
    setBackgroundColor(UIColorAdditions::colorWithRGBAHexString(bg_normal_col_)
                           .value_or(gfx::Color::clearColor()));
}

void qiv_tag_view::set_font_size(float size) {
    // The size is scaled through fit_width_to_bound, like the tile's other metrics.
    text_label_->setFont(
        gfx::Font::named("STHeitiSC-Light", create_active_factory::fit_width_to_bound(size)));
}

std::optional<std::string> qiv_tag_view::safe_icon_path(const std::string& path) {
    // An empty path means no icon file, so the caller falls back to the default picture.
    if (path.empty()) return std::nullopt;
    std::filesystem::path given(path);
    // Relative paths are taken from the web picture folder, never from the working directory.
    if (given.is_relative()) given = std::filesystem::path(local_picture::web_folder()) / given;
    std::error_code ec;
    // Links and ".." are resolved before the containment check, so a path like web/../../x is
    // judged by where it actually lands.
    auto resolved = std::filesystem::weakly_canonical(given, ec);
    if (ec) return std::nullopt;
    if (!tileIconInside(resolved, local_picture::web_folder()) &&
        !tileIconInside(resolved, local_picture::chat_folder()))
        return std::nullopt;
    // The resolved path is returned, not the one that was given.
    return resolved.string();
}

void qiv_tag_view::refresh_view_by_word_icon_bg_over_bg_col_text_color(
    const std::string& word, const std::string& icon, const std::string& bg,
    const std::string& over_bg, const std::string& text_color) {
    gfx::ImagePtr picture;
    // A rejected path and an unreadable file both fall back to the picture named by set_icon, so
    // set_icon must be called before refreshing.
    if (auto path = safe_icon_path(icon)) picture = gfx::Image::fromFile(*path);
    if (!picture) picture = gfx::Image::named(default_pic_);
    icon_view_->setImage(picture);
    text_label_->setText(word);
    text_label_->setTextColor(
        UIColorAdditions::colorWithRGBAHexString(text_color).value_or(gfx::Color::blackColor()));
    setBackgroundColor(
        UIColorAdditions::colorWithRGBAHexString(bg).value_or(gfx::Color::clearColor()));
    // The colour strings are kept for touch_down and touch_up, which parse them again on each
    // press.
    bg_normal_col_ = bg;
    bg_over_col_ = over_bg;
}

void qiv_tag_view::refresh_view_by_recom_num(const std::optional<std::string>& num) {
    if (!num) return;
    // The badge view is created only once, on the first non-empty count; an empty first count
    // creates nothing.
    if (!tool_view_ && !num->empty()) {
        // Fitted to its text so the badge can sit at its end, the word stays where it was drawn:
        // at its height in the tile, and at its left edge or its middle as it is aligned.
        const auto drawn = text_label_->frame();
        text_label_->sizeToFit();
        auto fitted = text_label_->frame();
        // Example: a label drawn at y 20 with height 40 (centre 40) and fitted to height 24 moves
        // to y 28.
        fitted.origin.y = drawn.center().y - fitted.height() / 2;
        if (text_label_->textAlignment() == gfx::TextAlignment::Center)
            fitted.origin.x = drawn.center().x - fitted.width() / 2;
        text_label_->setFrame(fitted);
        const auto label = text_label_->frame();
        const float side = create_active_factory::fit_width_to_bound(44);
        tool_view_ = fnd::make<ui::ImageView>(
            gfx::Rect{label.x() + label.width(), label.y() - 10, side, side});
        tool_view_->setImage(gfx::Image::named(kBadgePicture));
        auto badge = fnd::make<ui::Label>(gfx::Rect{0, 0, side, side});
        // The tag lets later calls find the count label inside the badge image.
        badge->setTag(kBadgeLabelTag);
        badge->setFont(gfx::Font::systemFont(create_active_factory::fit_width_to_bound(24)));
        badge->setTextAlignment(gfx::TextAlignment::Center);
        badge->setTextColor(gfx::Color::whiteColor());
        badge->setBackgroundColor(gfx::Color::clearColor());
        tool_view_->addSubview(badge);
        addSubview(tool_view_);
    }
    // Still having no badge here means every count so far has been empty.
    if (!tool_view_) return;
    if (auto badge = std::dynamic_pointer_cast<ui::Label>(tool_view_->viewWithTag(kBadgeLabelTag)))
        badge->setText(*num);
    // An empty count after the badge exists hides it but keeps the view for the next count.
    tool_view_->setHidden(num->empty());
}

}  // namespace zorvan
