#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gfx/image.h"
#include "ui/view_controller.h"

namespace ui {
class ImageView;
class View;
}  // namespace ui

namespace zorvan {

class img_url_view_unit;

// A full-screen viewer of pictures given by address: one page per address side by side on a
// strip, paged with an animation, and a row of dots for the page shown. Only the pages next to
// the shown one keep their pictures in memory. Without addresses it is empty and one tap
// closes it. Main thread only.
class image_url_scroll_view_control : public ui::ViewController {
  public:
    static constexpr double kPageDuration = 0.2;

    explicit image_url_scroll_view_control(std::vector<std::string> urls);

    // Pages to the index (clamped to the pages there are).
    void scroll_to_idx(int index);
    void scroll_pre();
    void scroll_next();
    // Settles the strip on the nearest page.
    void scroll_end();
    // Moves the strip by dx, nothing else.
    void scroll_with_x(float dx);
    // Whether moving by dx goes towards a page past the current one.
    bool can_scroll(float dx) const;
    void cancel_scan();
    // One dot per page, 50 pixels apart; the current one larger and white.
    static gfx::ImagePtr draw_scroll_index_all_count(int index, int count);

    int pre_idx() const { return preIdx_; }
    const std::vector<std::shared_ptr<img_url_view_unit>>& img_view_array() const { return pages_; }
    const std::shared_ptr<ui::View>& img_scroll_view() const { return strip_; }
    const std::shared_ptr<ui::ImageView>& page_img_view() const { return dots_; }

  protected:
    // The whole screen, as the viewer is presented over everything.
    void loadView() override;
    void viewDidLoad() override;

  private:
    void showDots(int index);

    std::vector<std::string> urls_;
    std::vector<std::shared_ptr<img_url_view_unit>> pages_;
    std::shared_ptr<ui::View> strip_;
    std::shared_ptr<ui::ImageView> dots_;
    int preIdx_ = 0;
};

}  // namespace zorvan
