#pragma once

#include <memory>
#include <string>

#include "gfx/image.h"
#include "ui/table_view_cell.h"

namespace ui {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace zorvan {

// What a fixed-height message cell reports; each call only when overridden.
class chet_unit_cell_delegate {
  public:
    virtual ~chet_unit_cell_delegate() = default;
    virtual void play_mp3_with_url(const std::string& /*mp3*/) {}
    virtual void show_image_with_url(const std::string& /*pic*/) {}
    // A layout placed the stored picture; its height in the picture's own points.
    virtual void load_image_with_url_with_height(const std::string& /*pic*/, float /*height*/) {}
};

// A chat message in a row of fixed height: avatar key, voice key, picture key (a turning
// spinner while the picture is not stored yet) and a text bubble, laid out from the left edge
// for one side and from the right edge for the other. Addresses of 10 characters or fewer
// count as none. Main thread only.
class chet_unit_cell : public ui::TableViewCell {
  public:
    static std::shared_ptr<chet_unit_cell>
    initWithStyle_reuseIdentifier_text_pic_url_mp3_url_height(ui::TableViewCellStyle style,
                                                              const std::string& identifier,
                                                              const std::string& text,
                                                              const std::string& pic,
                                                              const std::string& mp3, float height);

    void reset_content_pic_with_mp3(const std::string& text, const std::string& pic,
                                    const std::string& mp3);
    void check_status();
    void refresh_cell_with_send_text_pic_with_mp3(const std::string& text, const std::string& pic,
                                                  const std::string& mp3);
    void refresh_cell_with_rec_text_pic_with_mp3(const std::string& text, const std::string& pic,
                                                 const std::string& mp3);
    void play_mp3();
    void show_img();
    void pressedAvatarButton() {}

    // The owner names the avatar's picture by its address (stored like message pictures).
    void setAvatarURLString(std::string address) { avatarURLString_ = std::move(address); }
    std::weak_ptr<chet_unit_cell_delegate> delegate;

    // The stored picture of an address: the media folder's file named by the address with
    // every "/" and ":" made "."; null when there is none.
    static gfx::ImagePtr storedPicture(const std::string& address);

    const std::shared_ptr<ui::ImageView>& bubbleImage() const { return bubble_; }
    const std::shared_ptr<ui::Button>& mp3Button() const { return mp3_; }
    const std::shared_ptr<ui::Button>& imgButton() const { return img_; }
    const std::shared_ptr<ui::Label>& txtLabel() const { return label_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& actView() const { return act_; }
    const std::shared_ptr<ui::Button>& avatarButton() const { return avatar_; }

  private:
    void init_view();
    void begin(const std::string& text, const std::string& pic, const std::string& mp3);
    gfx::Size measureText(float width) const;

    std::string content_, pic_, mp3_url_;
    float height_ = 0;
    std::string avatarURLString_;
    std::shared_ptr<ui::View> cellContent_;
    std::shared_ptr<ui::ImageView> bubble_;
    std::shared_ptr<ui::Button> mp3_, img_, avatar_;
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::ActivityIndicatorView> act_;
};

}  // namespace zorvan
