/*
 * Builds the date, stamp, orientation and aspect helpers on fnd::date, the clock and the drawing
 * context. Shanghai-zone texts are read and written with that zone named. Stamps and day counts
 * use UTC, so the device's zone never moves them. The orientation helpers end either in
 * general_deal_fun::rotateImage or in a redraw at scale 1.
 */
#include "kit/pictures/dealImagePart.h"

#include <atomic>
#include <cmath>
#include <random>

#include "fnd/clock.h"
#include "fnd/date.h"
#include "fnd/format.h"
#include "gfx/context.h"
#include "kit/general_deal_fun.h"

namespace zorvan {

namespace {

constexpr const char* kChinaZone = "Asia/Shanghai";

int wholeSeconds(const std::optional<double>& seconds) {
    // Truncates toward zero. A failed parse gives 0, which is also the first moment of 1970 in
    // UTC, so callers cannot tell the two apart.
    return seconds ? static_cast<int>(*seconds) : 0;
}

// Days since 1970 of a "yyyy-MM-dd" date. A trailing blank is allowed, as the stored texts
// sometimes carry one. Read as a calendar date, so a zone's daylight change never shortens a
// day.
std::optional<long> dayNumber(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::string date = *text;
    while (!date.empty() && date.back() == ' ')
        date.pop_back();
    // Parsed as UTC midnight, so the seconds are whole days, and lround absorbs any float error.
    // Worked: "2024-01-01" gives 19723.
    auto seconds = fnd::date::parse(date, "yyyy-MM-dd", "UTC");
    if (!seconds) return std::nullopt;
    return std::lround(*seconds / 86400);
}

}  // namespace

gfx::ImagePtr dealImagePart::imageNamed(const std::string& name) {
    return gfx::Image::named(name);
}

std::string dealImagePart::getPrefixDateScript() {
    return fnd::date::format(fnd::Clock::nowSeconds(), "yyyyMMddHHmmss", "UTC");
}

int dealImagePart::get_time_stamp(const std::string& text) {
    return wholeSeconds(fnd::date::parse(text, "yyyy-MM-dd HH:mm:ss", kChinaZone));
}

int dealImagePart::get_show_time_stamp(const std::string& text) {
    return wholeSeconds(fnd::date::parse(text, "yyyy-MM-dd", kChinaZone));
}

std::string dealImagePart::get_local_show_time_stamp(int seconds) {
    return fnd::date::format(seconds, "yyyy-MM-dd", kChinaZone);
}

int dealImagePart::get_now_time_stamp() {
    return static_cast<int>(fnd::Clock::nowSeconds());
}

int dealImagePart::Week_compare_two_date_other_date(const std::optional<std::string>& first,
                                                    const std::optional<std::string>& second) {
    // Integer division truncates toward zero: 13 days give 1 week, and -13 give -1.
    return Day_compare_two_date_other_date(first, second) / 7;
}

int dealImagePart::Day_compare_two_date_other_date(const std::optional<std::string>& first,
                                                   const std::optional<std::string>& second) {
    auto from = dayNumber(first), to = dayNumber(second);
    if (!from || !to) return 0;
    // Worked: from 2024-02-28 to 2024-03-01 gives 2, because the leap day counts.
    return static_cast<int>(*to - *from);
}

std::string dealImagePart::get_date_china_week(const std::string& stamp) {
    // Exactly 14 digits are required before parsing, so a sign, a blank or a short stamp gives "".
    if (stamp.size() != 14 || stamp.find_first_not_of("0123456789") != std::string::npos) {
        return "";
    }
    auto seconds = fnd::date::parse(stamp, "yyyyMMddHHmmss", "UTC");
    // The parser is lenient about out-of-range fields; a real date formats back to itself.
    if (!seconds || fnd::date::format(*seconds, "yyyyMMddHHmmss", "UTC") != stamp) return "";
    // The weekday number is formatted from the same UTC instant, so it belongs to the stamp's own
    // calendar date.
    int weekday = std::stoi(fnd::date::format(*seconds, "e", "UTC"));
    return fnd::format("%@年%@月%@日 %@ %@:%@:%@", stamp.substr(0, 4), stamp.substr(4, 2),
                       stamp.substr(6, 2), weekcount(weekday), stamp.substr(8, 2),
                       stamp.substr(10, 2), stamp.substr(12, 2));
}

std::string dealImagePart::weekcount(int weekday) {
    static const char* const kNames[] = {"星期日", "星期一", "星期二", "星期三",
                                         "星期四", "星期五", "星期六"};
    // Any number outside 1 to 7 gives "" instead of reading past the table.
    return weekday >= 1 && weekday <= 7 ? kNames[weekday - 1] : "";
}

std::string dealImagePart::getGifRandomPrefixCode() {
    // Each thread gets its own generator, seeded once from the system's random device, so threads
    // share no generator state.
    thread_local std::mt19937 rng{std::random_device{}()};
    // The number is not padded, so 7 prints as one digit and the code's length varies.
    return fnd::format("MI%@%d", getPrefixDateScript(),
                       std::uniform_int_distribution<int>(0, 9999)(rng));
}

gfx::ImagePtr dealImagePart::rotateImage(const gfx::ImagePtr& image) {
    return general_deal_fun::rotateImage(image);
}

gfx::ImagePtr dealImagePart::rotateImage_withType(const gfx::ImagePtr& image, int exifOrientation) {
    using O = gfx::ImageOrientation;
    // The numbers mean what they mean in a camera file (6: turn a quarter clockwise), as the
    // JPEG decoder reads them, so a number copied from a file's tag turns its picture upright.
    static const O kByExif[] = {O::Up,           O::UpMirrored, O::Down,          O::DownMirrored,
                                O::LeftMirrored, O::Right,      O::RightMirrored, O::Left};
    // Numbers outside 1 to 8 are refused before the table is read. The chosen orientation replaces
    // the picture's own, and the redraw then turns it upright.
    if (!image || exifOrientation < 1 || exifOrientation > 8) return nullptr;
    return rotateImage(image->withOrientation(kByExif[exifOrientation - 1]));
}

gfx::ImagePtr dealImagePart::fixOrientation(const gfx::ImagePtr& image) {
    // A null picture or an upright one comes back as it is, not redrawn.
    if (!image || image->orientation() == gfx::ImageOrientation::Up) return image;
    // An orientation value that the library's known set does not hold gives nullptr.
    if (!gfx::imageOrientationFromInt(static_cast<int>(image->orientation()))) return nullptr;
    gfx::Size size = image->size();
    // Drawing the picture into a context of its point size applies its orientation, which gives an
    // upright bitmap at scale 1.
    gfx::Context context(size, 1, false);
    if (!context.isValid()) return nullptr;
    context.drawImage(image, gfx::Rect(0, 0, size.width, size.height));
    return context.makeImage();
}

int dealImagePart::get_rate_by_data(std::string_view bytes) {
    auto picture = gfx::Image::decode(bytes);
    // A picture that does not decode, or has no height, counts as square (11); the check also
    // avoids dividing by zero.
    if (!picture || picture->size().height <= 0) return 11;
    const double r = double(picture->size().width) / picture->size().height;
    struct Aspect {
        double ratio;
        int code;
    };
    // Checked in order and the first match within 0.1 wins, so r = 0.66 is near both 0.75 and
    // 0.5625 and gives 34. A 1080 × 1920 picture gives 916. A 3:2 picture misses every entry and
    // falls through to 11.
    for (const Aspect& a : {Aspect{1, 11}, Aspect{0.75, 34}, Aspect{4.0 / 3, 43},
                            Aspect{0.5625, 916}, Aspect{16.0 / 9, 169}}) {
        if (std::abs(r - a.ratio) < 0.1) return a.code;
    }
    return 11;
}

void dealImagePart::initGifCount() {
    static std::atomic<int> count{0};
    count = 0;
}

}  // namespace zorvan
