#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/scroll_view.h"
#include "ui/view.h"

namespace ui {
class TapGestureRecognizer;
}

namespace zorvan {

class GRPageControl;

// The intro pages shown the first time a new application version runs: full-screen pictures
// paged horizontally (a tap moves one page on), followed by an empty page. Reaching the empty
// page finishes them for this version: the version is archived in the marker file, the view
// hides and is removed 1.5 seconds later. Showing them deletes the offline web package folder,
// so the launch fetches the package again. Main thread.
class setup_app_instru_view : public ui::View, public ui::ScrollViewDelegate {
  public:
    static constexpr const char* kMarkerName = "setup_app_key.plist";

    // The view to show, or nullptr when the marker in the folder holds the same key.
    static std::shared_ptr<setup_app_instru_view> return_setup_instance_by_img_array_frame_key_dir(
        const std::vector<std::string>& pictures, const gfx::Rect& frame, const std::string& key,
        const std::string& dir);
    // Writes the marker that the factory above checks.
    static void mark_seen(const std::string& key, const std::string& dir);
    void init_with_setup_app_img_array_frame_key_dir(const std::vector<std::string>& pictures,
                                                     const gfx::Rect& frame, const std::string& key,
                                                     const std::string& dir);
    void init_setup_app_img(const std::vector<std::string>& pictures);

    void tapMethod(ui::TapGestureRecognizer& tap);
    void scrollViewDidScroll(ui::ScrollView& scroll) override;
    void clear_self();

    bool over_flag() const { return overFlag_; }
    const std::shared_ptr<ui::ScrollView>& scroll() const { return scroll_; }
    const std::shared_ptr<GRPageControl>& pageCtrl() const { return pageCtrl_; }

  private:
    void finish();

    std::vector<std::string> pictures_;
    std::shared_ptr<ui::ScrollView> scroll_;
    std::shared_ptr<GRPageControl> pageCtrl_;
    std::shared_ptr<ui::TapGestureRecognizer> tap_;
    std::string key_;
    std::string dir_;
    bool overFlag_ = false;
};

}  // namespace zorvan
