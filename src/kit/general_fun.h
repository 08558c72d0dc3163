#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fnd/object.h"
#include "gfx/color.h"
#include "gfx/geometry.h"
#include "gfx/image.h"

namespace ui {
class View;
class AlertViewDelegate;
}  // namespace ui

namespace zorvan {

// Class helpers shared by every screen. This part holds the overlays that show work under way
// (the loading overlay, the percent overlay of an upload, the inline overlays laid over a
// picture or a chat bubble) and the alerts of the general helpers. All of it is main thread
// only, except change_progress_val_in_view_val.
class general_fun {
  public:
    // Tag of every inline overlay; dismiss_progress_in_view finds overlays by it.
    static constexpr int kInlineOverlayTag = 898989;
    // Tag of the percent overlay's label.
    static constexpr int kPercentLabelTag = 10006;
    // Key of every animation added by these overlays.
    static constexpr const char* kAnimationKey = "individual_path";

    // Loading overlay: the one in the loading-overlay slot, moved into the view, or a new one
    // (transparent, swallowing every touch, a spinner on "LOADING.png") stored in the slot.
    static void showProgressView_in_view(const std::shared_ptr<ui::View>& view);
    // Takes the slot's overlay off the screen; the slot keeps it for the next showing.
    static void dismissProgressionAlter();

    // Percent overlay, added to the view; the caller keeps it and hands it back to
    // dismiss_progress_view. The slot is not touched.
    static std::shared_ptr<ui::View> show_progress_in_view(const std::shared_ptr<ui::View>& view);
    // Sets "42%" on the overlay's label. Any thread: the text is set on the main thread and
    // the call returns when it has been.
    static void change_progress_val_in_view_val(const std::shared_ptr<ui::View>& overlay, int val);
    // Removes the overlay and drops the caller's reference.
    static void dismiss_progress_view(std::shared_ptr<ui::View>& overlay);

    // Inline overlays (tag 898989), each added as the view's last subview; frames in points.
    // A scanning bar running down and up.
    static void show_progress_in_view_with_frame(const std::shared_ptr<ui::View>& view,
                                                 const gfx::Rect& frame);
    // A resend button centred on a dark veil; the selector is performed on the target (held
    // weakly) on touch up inside.
    static void show_fun_in_img_view_with_frame_with_target_with_select(
        const std::shared_ptr<ui::View>& view, const gfx::Rect& frame,
        const std::shared_ptr<fnd::Object>& target, const std::string& sel);
    // The same button at the overlay's top left, without a veil.
    static void show_fun_in_view_with_frame_with_target_with_select(
        const std::shared_ptr<ui::View>& view, const gfx::Rect& frame,
        const std::shared_ptr<fnd::Object>& target, const std::string& sel);
    // A full-size turning picture over the colour.
    static void show_pj_progress_in_view_with_frame_with_bg_color(
        const std::shared_ptr<ui::View>& view, const gfx::Rect& frame, const gfx::Color& color);
    // A 30-point turning spinner centred over the colour.
    static void show_progress_in_view_with_frame_with_bg_color(
        const std::shared_ptr<ui::View>& view, const gfx::Rect& frame, const gfx::Color& color);
    // Removes one inline overlay (the view itself or the first found depth first), if any.
    static void dismiss_progress_in_view(const std::shared_ptr<ui::View>& view);

    // Alerts, shown at once; button 0 is the cancel button, the delegate hears the index.
    using AlertDelegatePtr = std::shared_ptr<ui::AlertViewDelegate>;
    // "重试" (0), "确定" (1).
    static void create_retry_icloudalertview_with_title_with_message_with_delegate_with_tag(
        const std::string& title, const std::string& message, const AlertDelegatePtr& delegate,
        int tag);
    // "确定" (0) only: the forced update.
    static void create_update_with_title_with_message_with_delegate_with_tag(
        const std::string& title, const std::string& message, const AlertDelegatePtr& delegate,
        int tag);
    // "确定" (0), "取消" (1): the confirming answer comes first.
    static void create_choose_icloudalertview_with_title_with_message_with_delegate_with_tag(
        const std::string& title, const std::string& message, const AlertDelegatePtr& delegate,
        int tag);
    // "重试" (0), "确定" (1); no delegate, no tag.
    static void create_retry_icloudalertview_with_title_with_message(const std::string& title,
                                                                     const std::string& message);

    // ---- General helpers: addresses, device facts, sounds, JSON, dates, observers, the peer
    // info cache and pictures. Safe on any thread unless noted; they fail quietly (nullopt,
    // false, "" or the argument unchanged).

    // The Wi-Fi twin of a listed service address while on Wi-Fi, else the address itself.
    static std::string get_wifi_url_str_by_key(const std::string& url);
    // On Wi-Fi the Wi-Fi address (the normal one when it is missing); with no network nullopt;
    // otherwise the normal address (the Wi-Fi one when it is missing).
    static std::optional<std::string> filter_network_state_url_with_wifi_url(
        const std::optional<std::string>& url, const std::optional<std::string>& wifiUrl);
    // The bare host name of the Wi-Fi API host on Wi-Fi, else of the API host.
    static std::string get_qiv_us_url();
    // "88.8.8" while the user defaults hold "bs_debug_version", else the bundle's version.
    static std::string get_version();
    // "os", "osver", "appver", "is_developer", "machinecode", "cachever", "debugmode", "model".
    static nlohmann::json get_device_general_info();
    // "M" for a model, "P" for any other role in the user's cached my-page data, else "".
    static std::string getIdentityWithUserId(const std::string& userId);
    // Stores the sign-in phone number under "kitrel_phont_num_key" in the session archive.
    static void archivePhoneNumber(const std::string& phone);

    // New-message sound and vibration.
    static void init_default_sound_setting();
    // "msgvibrate", "msgsound" and "remote_notify_setting" as integers.
    static nlohmann::json return_tool_setting();
    static void set_sound_tool_info(const nlohmann::json& info);
    // Vibrates and plays "Voicemail.caf" as the settings say, at most once per whole second.
    // The argument is ignored. Serialised by a lock.
    static void play_sys_sound(const nlohmann::json& ignored = nullptr);
    // True when the audio route has no name (the silent switch on early phones).
    static bool silenced();

    // JSON and text.
    static std::optional<std::string> get_json_from_obj(const nlohmann::json& object);
    // A dictionary or an array from UTF-8 JSON bytes.
    static std::optional<nlohmann::json> get_obj_from_json_data(std::string_view bytes);
    // nullopt when an escape is not valid UTF-8.
    static std::optional<std::string> URLDecodedString(const std::string& text);
    // Every "/" and then every ":" replaced ("." makes the local picture name).
    static std::string stringByReplacingOccurrencesOfString_with_str(const std::string& text,
                                                                     const std::string& with);

    // Dates are seconds since 1970 on the clock.
    // "yyyy-MM-dd HH:mm:ss" in the local zone.
    static std::string get_sys_date_time();
    static std::optional<double> dateFromString(const std::string& text);
    // "刚刚", "%d分钟前", "%d小时前", "%d天前", "%d月前" (30 days) or "%d年前" (360 days).
    static std::string compareCurrentTime(double date);
    // 14 UTC digits and 4 random ones.
    static std::string getPrefixDateScript_random();

    // Adds the observer for each notification name with the selector named beside it.
    static void register_pos_array_with_delegate_with_pos_dic(
        const std::shared_ptr<fnd::Object>& observer,
        const std::map<std::string, std::string>& selectorsByName);
    static void unregister_pos_array_with_delegate_with_sel_array(
        const std::shared_ptr<fnd::Object>& observer, const std::vector<std::string>& names);

    // Peer info cache: Documents/<own id>zorvan_info_plist, partner id -> details. Entries are
    // merged, the given values winning.
    static void syn_info_with_droskid_with_send_id_with_dic(const std::string& partnerId,
                                                            const std::string& ownId,
                                                            const nlohmann::json& details);
    // The whole cache of that user; an empty object when there is none.
    static nlohmann::json return_info_with_send_id(const std::string& ownId);
    // One partner's entry of that cache; null when there is none.
    static nlohmann::json return_info_with_send_id_partner(const std::string& ownId,
                                                           const std::string& partnerId);

    // Pictures: Documents/near_collision_img_support_dir/<name>, then the bundle, then the
    // same with a "jpg" ending swapped for "png" or the reverse.
    static bool _is_file_exist(const std::string& name);
    static gfx::ImagePtr get_img_by_key(const std::string& name);
    // New pictures have scale 1. Scaled to fill the size, centred, the overflow cut off.
    static gfx::ImagePtr fill_img_in_center_size(const gfx::ImagePtr& image, gfx::Size size);
    // Redrawn with the longer side at most 960 (240).
    static gfx::ImagePtr fill_size_img_with_640(const gfx::ImagePtr& image);
    static gfx::ImagePtr fill_size_img_with_240(const gfx::ImagePtr& image);
    static gfx::ImagePtr get_img_from_size_with_img(gfx::Size size, const gfx::ImagePtr& image);
    // A zip archive in the temporary folder of the pictures as JPEG files "<stamp><i>.jpg";
    // a picture whose JPEG is 1000 bytes or less (or that cannot be encoded) is left out and
    // its index added to `skipped`. The archive's path, or "" on failure.
    static std::string zip_img_file_with_image(const std::vector<gfx::ImagePtr>& images,
                                               std::vector<std::size_t>* skipped = nullptr);
};

}  // namespace zorvan
