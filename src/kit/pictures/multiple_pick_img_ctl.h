#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "kit/pictures/pin_jie_select_view_base.h"
#include "kit/pictures/scan_picker_delegate.h"

namespace zorvan {

class multiple_pick_img_delegate {
  public:
    virtual ~multiple_pick_img_delegate() = default;
    // One chosen picture; called from a background thread, one picture a second.
    virtual void multiple_pick_send_img(gfx::ImagePtr) {}
};

// The chat's multi-picture picker: no repeat question (pictures are named by time stamp), a
// send button that counts the chosen pictures and a preview. Sending closes the picker's view
// after half a second while a background job hands the pictures to the chat one a second, in
// the order chosen, timed by the clock. The job holds the chat weakly and stops once it is
// gone; it keeps the picker alive until its last delivery. Once sending has started, further
// send and preview taps do nothing.
class multiple_pick_img_ctl : public pin_jie_select_view_base, public scan_picker_delegate {
  public:
    static constexpr double kSendInterval = 1.0;  // seconds between deliveries
    static constexpr double kCloseDelay = 0.5;    // seconds from the send tap to the view going

    // Makes the preview screen for the chosen pictures; it reports back through the delegate.
    using PreviewMaker = std::function<std::shared_ptr<ui::ViewController>(
        std::weak_ptr<scan_picker_delegate>, const std::vector<gfx::ImagePtr>&)>;
    // The chat installs its preview here; without one the preview button does nothing.
    static void setPreviewMaker(PreviewMaker maker);

    void setPick_delegate(std::weak_ptr<multiple_pick_img_delegate> d) {
        pick_delegate_ = std::move(d);
    }
    const std::weak_ptr<multiple_pick_img_delegate>& pick_delegate() const {
        return pick_delegate_;
    }

    void init_sub_view() override;
    // Send.
    void pick_img_over() override;
    bool pick_check() const override { return !img_array_.empty(); }
    void pick_pre_img();
    void dismiss_model();
    bool is_sending() const { return sending_; }

    const std::shared_ptr<ui::Label>& send_label() const { return send_label_; }
    const std::shared_ptr<ui::Button>& send_btn() const { return send_btn_; }
    const std::shared_ptr<ui::Button>& preview_btn() const { return preview_btn_; }

    void scan_picker_with_pick_array(const std::vector<bool>& marks) override;
    void scan_picker_send_with_array(const std::vector<bool>& marks) override;

  protected:
    void init_dif_ui(ui::View& strip) override;
    Prepared special_deal_img(const gfx::ImagePtr& picked) const override;
    bool is_repeat(const Prepared&) const override { return false; }
    void onImageSelectedChange() override;

  private:
    struct SendJob;
    static void deliver(std::shared_ptr<SendJob> job);
    void rebuild(const std::vector<bool>& marks);
    void close_view();

    std::weak_ptr<multiple_pick_img_delegate> pick_delegate_;
    std::shared_ptr<ui::Label> send_label_;
    std::shared_ptr<ui::Button> send_btn_;
    std::shared_ptr<ui::Button> preview_btn_;
    bool sending_ = false;
};

}  // namespace zorvan
