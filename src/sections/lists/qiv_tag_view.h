#pragma once

#include <memory>
#include <optional>
#include <string>

#include "gfx/geometry.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace zorvan {

// One home tile: an icon, a label and an optional badge over a coloured background that
// darkens while pressed. Frames are in design units (the screen width over 640).
class qiv_tag_view : public ui::Button {
  public:
    static constexpr int kBadgeLabelTag = 10006;
    static constexpr const char* kBadgePicture = "model_work_tool.png";

    using ui::Button::Button;

    static std::shared_ptr<qiv_tag_view> get_instance_by_frame_icon_frame_label_frame_align(
        const gfx::Rect& frame, const gfx::Rect& icon_frame, const gfx::Rect& label_frame,
        int align);
    void init_with_frame_icon_frame_label_frame_align(const gfx::Rect& frame,
                                                      const gfx::Rect& icon_frame,
                                                      const gfx::Rect& label_frame, int align);
    void init_view_with_icon_frame_label_frame_align(const gfx::Rect& icon_frame,
                                                     const gfx::Rect& label_frame, int align);

    void touch_down();
    void touch_up();
    void set_font_size(float size);
    void set_icon(std::string name) { default_pic_ = std::move(name); }
    void refresh_view_by_word_icon_bg_over_bg_col_text_color(const std::string& word,
                                                             const std::string& icon,
                                                             const std::string& bg,
                                                             const std::string& over_bg,
                                                             const std::string& text_color);
    // Empty text hides the badge; nullopt changes nothing.
    void refresh_view_by_recom_num(const std::optional<std::string>& num);

    // The icon file when the path resolves inside the application's picture folders.
    static std::optional<std::string> safe_icon_path(const std::string& path);

    const std::shared_ptr<ui::ImageView>& icon_view() const { return icon_view_; }
    const std::shared_ptr<ui::Label>& text_label() const { return text_label_; }
    const std::shared_ptr<ui::ImageView>& tool_view() const { return tool_view_; }
    const std::string& default_pic() const { return default_pic_; }

  private:
    std::shared_ptr<ui::ImageView> icon_view_;
    std::shared_ptr<ui::Label> text_label_;
    std::shared_ptr<ui::ImageView> tool_view_;
    std::string bg_normal_col_;
    std::string bg_over_col_;
    std::string default_pic_;
};

}  // namespace zorvan
