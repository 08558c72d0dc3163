#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "fnd/object.h"
#include "gfx/image.h"

namespace ui {
class View;
class ImageView;
}  // namespace ui

namespace zorvan {

// Picture, file, date and text helpers of the picture screens; class operations only.
//
// Names that callers hand in (resources, templates, temporary files) are plain file names:
// one that is absolute or holds "/" or ".." is refused (nullptr, false) before any file is
// touched. Files are looked for in Documents/near_collision_support_dir first, then in the
// bundle. Drawing and view helpers run on the main thread; the file, date, text and table
// helpers are safe on any thread.
class dealImagePart : public fnd::Object {
  public:
    static constexpr const char* kSupportFolder = "near_collision_support_dir";
    static constexpr const char* kIdFile = "lumivo_bs_id_image_file_drosk.txt";

    // The bundle picture of that name as the platform's named-picture cache gives it, or
    // nullptr when the bundle holds no such picture.
    static gfx::ImagePtr imageNamed(const std::string& name);

    // Dates: whole seconds since 1970, conversions truncate. Texts that do not parse give 0.
    // The clock's current time in UTC as 14 digits, year to second ("20240131235959").
    static std::string getPrefixDateScript();
    // "yyyy-MM-dd HH:mm:ss" and "yyyy-MM-dd" read and written in the Asia/Shanghai zone.
    static int get_time_stamp(const std::string& text);
    static int get_show_time_stamp(const std::string& text);
    static std::string get_local_show_time_stamp(int seconds);
    static int get_now_time_stamp();
    // Whole weeks (days) from the first "yyyy-MM-dd" date to the second, negative when the
    // second comes first; 0 when either is missing or does not parse.
    static int Week_compare_two_date_other_date(const std::optional<std::string>& first,
                                                const std::optional<std::string>& second);
    static int Day_compare_two_date_other_date(const std::optional<std::string>& first,
                                               const std::optional<std::string>& second);
    // "2014年03月07日 星期五 09:05:03" for the stamp "20140307090503"; "" for a text that is
    // not a 14-digit stamp of a real date.
    static std::string get_date_china_week(const std::string& stamp);
    // The weekday's name for its Gregorian number, 1 Sunday to 7 Saturday; "" otherwise.
    static std::string weekcount(int weekday);
    // "MI" + the stamp + a random number below 10000.
    static std::string getGifRandomPrefixCode();

    // Resources. The twin of a name ending in "jpg" ends in "png" and the reverse.
    static bool _is_file_exist(const std::string& name);
    static gfx::ImagePtr get_img_by_key(const std::string& name);
    // The file's bytes, or for a "jpg" or "png" name that is missing, those of the same name
    // ending in "mp3".
    static std::optional<std::string> get_mp3_by_key(const std::string& name);
    // The picture by its name or twin, else the one stored under the name in the template's
    // "big_" archive.
    static gfx::ImagePtr template_get_img_with_template_name_with_img_name(
        const std::string& templateName, const std::optional<std::string>& name);
    static bool is_decorate_exist(const std::string& name);
    static bool is_frame_exist(const std::string& name);
    static bool isMultipleFrame(const std::string& name);
    // The user's first preferred language is a simplified Chinese one.
    static bool return_is_zhHans();

    // The id table: kind ("frame", "decorate" ...) → id → picture key, kept in kIdFile.
    static void insert_id_for_key_with_infor(const std::string& kind, const nlohmann::json& ids);
    static std::optional<nlohmann::json> return_bs_id_to_img_dic_by_key(const std::string& kind);
    // The first frame id whose picture key is `pictureKey`; "00" when there is none.
    static std::string return_bs_id_to_img_dic_by_key_with_img_key(
        const std::optional<std::string>& kind, const std::optional<std::string>& pictureKey);
    // The picture key of the default decoration of the activity at that index.
    static std::optional<std::string> return_bs_to_img_default_name(int index);

    // Pictures and snapshots, drawn at scale 1.
    static gfx::ImagePtr getImageFromView(const std::shared_ptr<ui::View>& view);
    // The view with a clear background, its longer side at 1024 (1920) pixels.
    static gfx::ImagePtr getImageFromView_640(const std::shared_ptr<ui::View>& view);
    static gfx::ImagePtr getImageFromView_1280(const std::shared_ptr<ui::View>& view);
    static gfx::ImagePtr getImageFromView_1920(const std::shared_ptr<ui::View>& view);
    // The same as getImageFromView_640 on a white background.
    static gfx::ImagePtr getImageFromView_640_with_color(const std::shared_ptr<ui::View>& view);
    // The same picture when both sides are below 640, else its longer side at 640.
    static gfx::ImagePtr getImageFrom_image_640(const gfx::ImagePtr& image);
    // The pictures of the view's visible image views, its longer side at 640.
    static gfx::ImagePtr getImageFromViewByDrawImage(const std::shared_ptr<ui::View>& view);
    // `top` drawn over `bottom`, both at their sizes from the top left, on `bottom`'s size.
    static gfx::ImagePtr addImage_toImage(const gfx::ImagePtr& top, const gfx::ImagePtr& bottom);
    // The pictures (or picture files) 420 wide, one under the other with 10-point margins;
    // nullptr when none reads.
    using StripItem = std::variant<std::string, gfx::ImagePtr>;
    static gfx::ImagePtr get_pin_img_from_array(const std::vector<StripItem>& items);
    // Grey separator along the view's top with a thin notch down to its bottom between the
    // two x positions.
    static void drawLine_withEndPoint_withImageView(float start, float end,
                                                    const std::shared_ptr<ui::ImageView>& view);
    // Each view takes the picture of the same index as its tiled background.
    static void changeViewSizeDivideNine_withTopLeft(
        const std::vector<std::shared_ptr<ui::View>>& views,
        const std::vector<gfx::ImagePtr>& pictures);

    // Orientation and aspect.
    static gfx::ImagePtr rotateImage(const gfx::ImagePtr& image);
    // For an EXIF orientation number 1–8; any other gives nullptr.
    static gfx::ImagePtr rotateImage_withType(const gfx::ImagePtr& image, int exifOrientation);
    // Upright at the picture's point size; an upright picture comes back as it is.
    static gfx::ImagePtr fixOrientation(const gfx::ImagePtr& image);
    // 11 square, 34, 43, 916, 169 by the nearest of those aspects (within 0.1), else 11.
    static int get_rate_by_data(std::string_view bytes);
    static gfx::ImagePtr fillImageTo34(const gfx::ImagePtr& image) { return image; }

    // The effect opacity table (shared by every thread, locked).
    static void init_color();
    static void re_init_color();
    static void replace_object_with_key(float opacity, const std::string& name);
    static float return_color_toumin(const std::string& name);

    // Texts and arrays. Path pieces are nullopt when the path has too few separators.
    static std::string get_back_sub_dir(const std::string& path);
    static std::optional<std::string> getFileNameFromTwoCD(const std::optional<std::string>& path);
    static std::optional<std::string> getFileNameFromOneCD(const std::optional<std::string>& path);
    static std::optional<std::string> getSeperateNameFromFileNameByTwo_withCode(
        const std::optional<std::string>& text, char separator);
    static std::string getNumberFromString(const std::string& text);
    static std::string getFFfromStr(const std::string& text);
    static std::string getFFfromInt(int value);
    static bool isEmptyArray(const nlohmann::json& array);

    // Files in the temporary folder.
    // Marks the file of a "file://" address as not to be backed up; false when it cannot.
    static bool do_not_backup_to_icloud(const std::string& fileUrl);
    static bool write_to_file_path_with_image(const std::string& name, const gfx::ImagePtr& image);
    static gfx::ImagePtr read_image_by_path(const std::string& name);
    // A one-picture archive named by the stamp (kept unique), its path or "".
    static std::string zip_img_file(const gfx::ImagePtr& image);

    // The shared loading overlay: a new one the caller adds to a view, the one recorded, and
    // its removal (the caller's reference and the record both cleared).
    static std::shared_ptr<ui::View> showProgressView();
    static std::shared_ptr<ui::View> getAlertView();
    static void dismissProgressionAlter(std::shared_ptr<ui::View>& overlay);

    // Zeroes a counter nothing reads.
    static void initGifCount();
};

}  // namespace zorvan
