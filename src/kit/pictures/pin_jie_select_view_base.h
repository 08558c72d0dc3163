#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gfx/geometry.h"
#include "gfx/image.h"
#include "media/image_picker_controller.h"
#include "ui/alert_view.h"
#include "ui/popover_controller.h"
#include "ui/scroll_view.h"
#include "ui/view_controller.h"

namespace ui {
class Button;
class ImageView;
class Label;
class SwipeGestureRecognizer;
}  // namespace ui

namespace zorvan {

class pin_jie_view_delegate {
  public:
    virtual ~pin_jie_view_delegate() = default;
    // The chosen pictures, upright, long side at most 640 pixels, in the order chosen. The list
    // is the picker's own and goes with it right after the call: copy what you keep.
    virtual void pin_jie_view_did_select_image_array(const std::vector<gfx::ImagePtr>&) {}
    // Part of the protocol; the picker never sends it.
    virtual void save_image_adjustDic(const nlohmann::json&) {}
};

// The multi-picture picker: the photo library over the caller's view and, once something is
// chosen, a strip of the chosen pictures along the bottom with a counter and a finish button.
// A picture chosen a second time (same digest of its small copy) raises a question first.
//
// Callers, in order: init_with_frame_with_image_array_come_from_which, setViewController and
// setDelegate, set_img_max_count (and set_img_size), init_sub_view, add view() to their own
// view, show_picker_view. From show_picker_view on the picker keeps itself alive; it removes
// its view and lets itself go when it finishes or is cancelled (a cancel tells nobody).
//
// Main thread, except each pick's normalising and digest, which run on a serial queue of their
// own. That job only computes: the repeat test and both list appends happen in the main-thread
// step after it, so the strip's delete taps can never misalign names and pictures.
class pin_jie_select_view_base : public ui::ViewController,
                                 public media::ImagePickerControllerDelegate,
                                 public ui::PopoverControllerDelegate,
                                 public ui::ScrollViewDelegate,
                                 public ui::AlertViewDelegate {
  public:
    static constexpr int kRepeatQuestionTag = 2223;
    static constexpr float kInterval = 170;     // a cell's side and step, design units
    static constexpr float kStripHeight = 288;  // design units
    static constexpr int kMaxSide = 640;        // pixels
    static constexpr int kDigestSide = 240;     // pixels

    // What a pick's job hands to the main thread.
    struct Prepared {
        gfx::ImagePtr original;  // as picked
        gfx::ImagePtr picture;   // upright, capped; nullptr when it could not be drawn
        std::string name;
    };

    pin_jie_select_view_base();
    ~pin_jie_select_view_base() override;

    // The starting pictures are shown as cells from show_picker_view on; they get no name, so
    // they never count as a repeat.
    void init_with_frame_with_image_array_come_from_which(const gfx::Rect& frame,
                                                          std::vector<gfx::ImagePtr> images,
                                                          int comeFrom);
    void setViewController(std::weak_ptr<ui::ViewController> controller) {
        viewController_ = std::move(controller);
    }
    const std::weak_ptr<ui::ViewController>& viewController() const { return viewController_; }
    void setDelegate(std::weak_ptr<pin_jie_view_delegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::weak_ptr<pin_jie_view_delegate>& delegate() const { return delegate_; }
    void set_img_max_count(int count) { img_max_count_ = count; }
    int max_count() const { return img_max_count_; }
    // Kept for the callers; the cap stays at 640 pixels whatever it holds.
    void set_img_size(float size) { img_size_ = size; }
    float img_size() const { return img_size_; }
    void set_photo_type(bool type) { photo_type_ = type; }
    bool photo_type() const { return photo_type_; }
    int come_from_which_view() const { return come_from_which_view_; }

    // Builds the strip; call after the maximum is set (the counter shows it).
    virtual void init_sub_view();
    void show_picker_view();

    // Finish: the delegate gets the pictures and the picker closes; nothing with none chosen.
    virtual void pick_img_over();
    // Closes without choosing (also what an owner that goes away does with its open picker,
    // which otherwise holds itself).
    void pick_cancel_trans() { pick_over_trans(); }
    virtual bool pick_check() const { return false; }
    void delete_image(ui::Button& cell);

    const std::vector<gfx::ImagePtr>& img_array() const { return img_array_; }
    const std::vector<std::string>& img_name_array() const { return img_name_array_; }
    const std::vector<std::shared_ptr<ui::Button>>& btn_array() const { return btn_array_; }
    const std::shared_ptr<media::ImagePickerController>& picker() const { return pick_; }
    const std::shared_ptr<ui::View>& back_view() const { return back_view_; }
    const std::shared_ptr<ui::ScrollView>& pick_content() const { return pick_content_; }
    const std::shared_ptr<ui::Label>& image_count_label() const { return image_count_label_; }
    const std::shared_ptr<ui::Button>& pop_btn() const { return pop_btn_; }
    const std::shared_ptr<ui::Button>& return_btn() const { return returnBtn_; }
    ui::PopoverController* popover() const { return popover_.get(); }
    bool end_select() const { return end_select_; }
    bool is_closed() const { return closed_; }

    // Upright with the longer side capped at 640 pixels, drawn once whatever the orientation;
    // an upright picture within the cap comes back as it is. Any thread.
    static gfx::ImagePtr normalised_img(const gfx::ImagePtr& image);
    // "<md5 of the JPEG (0.9) of a copy capped at 240 pixels>.jpg". Any thread.
    static std::string digest_name(const gfx::ImagePtr& normalised);

    void imagePickerController_didFinishPickingImage_editingInfo(
        media::ImagePickerController&, gfx::ImagePtr image,
        const media::ImagePickerMediaInfo&) override;
    void imagePickerControllerDidCancel(media::ImagePickerController&) override;
    void navigationController_willShowViewController_animated(ui::NavigationController&,
                                                              ui::ViewController&, bool) override;
    void navigationController_didShowViewController_animated(ui::NavigationController&,
                                                             ui::ViewController&, bool) override;
    bool popoverControllerShouldDismissPopover(ui::PopoverController&) override { return false; }
    void scrollViewDidEndScrollingAnimation(ui::ScrollView&) override { end_select_ = true; }
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) override;

  protected:
    // The strip with its cell area at `cellAreaY` (design units); the counter when asked.
    void build_strip(float cellAreaY, bool withCounter);
    // Adds the finish button to the strip.
    virtual void init_dif_ui(ui::View& strip);
    // The pick's computing step: normalised picture and name. Runs on the pick's queue.
    virtual Prepared special_deal_img(const gfx::ImagePtr& picked) const;
    // Whether a prepared picture repeats one chosen before (main thread).
    virtual bool is_repeat(const Prepared& prepared) const;
    virtual void onImageSelectedChange() {}
    virtual void start_img_save() {}
    virtual void _change_for_photo_type() {}

    // Appends the picture and its name, then its cell (main thread).
    void keep_img(const Prepared& prepared);
    void add_new_btn(const gfx::ImagePtr& picture);
    void remove_all_cells();
    void scroll_to_end();
    void update_counter();
    void check_picker_frame();
    // Closes: the library goes, the view goes, the picker lets itself go.
    void pick_over_trans();

    std::vector<gfx::ImagePtr> img_array_;
    std::vector<std::string> img_name_array_;  // "" for a starting picture

  private:
    void finish_pick(const Prepared& prepared);
    void swiped();
    void go_back();
    void dismiss_popover();
    void limit_notice() const;

    std::weak_ptr<ui::ViewController> viewController_;
    std::weak_ptr<pin_jie_view_delegate> delegate_;
    int img_max_count_ = 8;
    float img_size_ = 640;
    bool photo_type_ = false;
    int come_from_which_view_ = 0;
    std::vector<gfx::ImagePtr> starting_;
    std::vector<std::shared_ptr<ui::Button>> btn_array_;
    float img_pos_ = 0;
    bool end_select_ = true;
    bool can_swipe_ = true;
    bool closed_ = false;
    std::shared_ptr<media::ImagePickerController> pick_;
    std::unique_ptr<ui::PopoverController> popover_;
    std::shared_ptr<ui::SwipeGestureRecognizer> swipe_;
    std::optional<Prepared> pick_img_;  // waits for the answer to the repeat question
    std::shared_ptr<ui::View> back_view_;
    std::shared_ptr<ui::ScrollView> pick_content_;
    std::shared_ptr<ui::Label> image_count_label_;
    std::shared_ptr<ui::Button> pop_btn_;
    std::shared_ptr<ui::Button> returnBtn_;
    std::shared_ptr<pin_jie_select_view_base> self_;  // from show_picker_view until closed
};

}  // namespace zorvan
