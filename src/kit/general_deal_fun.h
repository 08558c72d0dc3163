#pragma once

#include <memory>
#include <optional>
#include <string>

#include "fnd/object.h"
#include "gfx/geometry.h"
#include "gfx/image.h"

namespace ui {
class View;
}

namespace zorvan {

// Class helpers shared by the picture screens, the offline web package and the link router:
// loading overlays for long tasks, pictures drawn upright and limited in size, view snapshots,
// zip archives of pictures and the unpacking of archives, date stamps and query parameters.
// Overlays are main thread only (checked); the picture, file and text helpers
// are safe on any thread.
class general_deal_fun {
  public:
    // Tag by which dismiss_progress_in_view finds the spinner of show_progress_in_view.
    static constexpr int kSpinnerTag = 898989;
    static constexpr const char* kAnimationKey = "individual_path";
    // Folder under Documents/ of the pictures get_img_by_key finds first.
    static constexpr const char* kPictureFolder = "near_collision_support_dir";

    // Overlays. A new loading overlay (transparent, swallowing touches, a dark box with a
    // spinner) that the caller adds to a view and keeps; it also goes into the loading-overlay
    // slot shared with general_fun.
    static std::shared_ptr<ui::View> showProgressView();
    // The same with a wider box and an empty two-line text that show_label_for_program fills.
    static std::shared_ptr<ui::View> show_count_program_view();
    // Sets the text of every label two levels below the view.
    static void show_label_for_program_with_word(const std::shared_ptr<ui::View>& view,
                                                 const std::string& word);
    // Removes the caller's overlay, drops the caller's reference and clears the slot; nothing
    // when the reference is already empty.
    static void dismissProgressionAlter(std::shared_ptr<ui::View>& overlay);
    // A turning spinner picture in the frame (view coordinates), tagged kSpinnerTag.
    static void show_progress_in_view_with_frame(const std::shared_ptr<ui::View>& view,
                                                 const gfx::Rect& frame);
    static void dismiss_progress_in_view(const std::shared_ptr<ui::View>& view);

    // Pictures. New pictures have scale 1, so their pixel size is the size given.
    // Drawn upright at its pixel size.
    static gfx::ImagePtr rotateImage(const gfx::ImagePtr& image);
    // Upright (unless it already is) and its longer side limited to `size`; an upright
    // picture shorter than `size` on both sides comes back as it is.
    static gfx::ImagePtr rotateImage_for_640_with_size(const gfx::ImagePtr& image, float size);
    static gfx::ImagePtr getImageFrom_image_640(const gfx::ImagePtr& image);
    // The same picture when both sides are shorter than `length`, else redrawn with its longer
    // side at `length`.
    static gfx::ImagePtr getImageFrom_image_640_with_big_len(const gfx::ImagePtr& image,
                                                             float length);
    // An opaque copy resampled bilinearly so that its longer side is at most 300 pixels; the
    // stored bitmap is read, neighbours beyond its edge are the edge pixels.
    static gfx::ImagePtr rotateImage_for_120(const gfx::ImagePtr& image);
    // Scaled to cover the size, centred; what overflows is cut off.
    static gfx::ImagePtr fillSize_viewsize(const gfx::ImagePtr& image, gfx::Size size);
    // Snapshots at the view's frame size, and with the longer side at 1920 pixels. Both clear
    // the view's background first.
    static gfx::ImagePtr getImageFromView(const std::shared_ptr<ui::View>& view);
    static gfx::ImagePtr getImageFromView_1920(const std::shared_ptr<ui::View>& view);
    // Documents/near_collision_support_dir/<key>, else the bundle picture, else the same with
    // a "jpg" ending swapped for "png" or the reverse. nullptr when none decodes.
    static gfx::ImagePtr get_img_by_key(const std::string& key);

    // Files. Archives go to the temporary folder as "<prefix>.zip"; the default prefix is the
    // 14-digit UTC stamp, made unique when an archive of that name exists already, while a
    // given prefix replaces the archive of that name once the new one is complete. Each
    // returns the archive's path, or "" on failure (a failed archive is removed).
    // Writes the picture to Documents/<prefix>.jpg (kept) and archives it as "<prefix>_0.jpg".
    static std::string zip_img_file_with_prefix(const gfx::ImagePtr& image,
                                                const std::optional<std::string>& prefix);
    // Archives Documents/<prefix>_0.jpg ... _<count-1>.jpg, each of which must be larger than
    // 1000 bytes, and deletes those files once the archive is written; on failure they stay.
    static std::string zip_img_file_with_prefix_with_count(const std::optional<std::string>& prefix,
                                                           int count);
    // Unpacks the archive into the folder (see zip_extractor); true when every entry was
    // written, false with the folder untouched when the archive is refused or fails.
    static bool UnzipFileTo_overWrite_with_open_file(const std::string& destination, bool overwrite,
                                                     const std::string& archive);

    // Stamps of the clock's time in UTC: "yyyyMMddHHmmss", the same with 4 random digits,
    // and "yyyyMMdd-HHmm".
    static std::string getPrefixDateScript();
    static std::string getPrefixDateScript_random();
    static std::string get_lomo_time_format();

    // The value of the first "name=" in the URL that starts it or follows "#", "&" or "?",
    // up to the next "&", percent-decoded (the raw value when that fails); nullopt otherwise.
    static std::optional<std::string> getParamValueFromUrl_paramName(const std::string& url,
                                                                     const std::string& name);
    // Changes nothing.
    static void title_label_font(const std::shared_ptr<fnd::Object>& object);
};

}  // namespace zorvan
