// General helpers: JSON, texts, dates and observer tables.
#include <cstdint>

#include "fnd/clock.h"
#include "fnd/date.h"
#include "fnd/format.h"
#include "fnd/json.h"
#include "fnd/notification_center.h"
#include "fnd/str.h"
#include "kit/general_fun.h"

namespace zorvan {

// Only objects and arrays become text. A scalar or null gives no result, and so does a dump that
// throws.
std::optional<std::string> general_fun::get_json_from_obj(const nlohmann::json& object) {
    if (!object.is_object() && !object.is_array()) return std::nullopt;
    try {
        return object.dump();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;  // text that is not UTF-8
    }
}

// Bytes that are not UTF-8 are rejected before parsing, and a parse that yields a scalar is
// rejected too.
std::optional<nlohmann::json> general_fun::get_obj_from_json_data(std::string_view bytes) {
    if (!fnd::str::isValidUtf8(bytes)) return std::nullopt;
    auto value = fnd::json::parse(bytes);
    if (!value || (!value->is_object() && !value->is_array())) return std::nullopt;
    return value;
}

std::optional<std::string> general_fun::URLDecodedString(const std::string& text) {
    return fnd::str::percentUnescape(text);
}

// Every "/" is replaced first and then every ":", both with the same text. Example: "a/b:c" with
// "_" gives "a_b_c".
std::string general_fun::stringByReplacingOccurrencesOfString_with_str(const std::string& text,
                                                                       const std::string& with) {
    return fnd::str::replace(fnd::str::replace(text, "/", with), ":", with);
}

std::string general_fun::get_sys_date_time() {
    return fnd::date::nowText();
}

std::optional<double> general_fun::dateFromString(const std::string& text) {
    return fnd::date::parse(text, "yyyy-MM-dd HH:mm:ss");
}

// Counts whole minutes into the past. Anything less than 60 seconds ago, and any future date, is
// "刚刚". After that come minutes up to 59, hours up to 1439 minutes, 1440-minute days up to 30
// days, 30-day months up to 360 days, and then 360-day years. Example: 100000 seconds ago is 1666
// minutes, shown as 1 day.
std::string general_fun::compareCurrentTime(double date) {
    double seconds = date - fnd::Clock::nowSeconds();
    if (seconds > -60) return "刚刚";
    auto minutes = static_cast<std::int64_t>(-seconds / 60);
    if (minutes <= 59) return fnd::format("%d分钟前", minutes);
    if (minutes <= 1439) return fnd::format("%d小时前", minutes / 60);
    if (minutes <= 43199) return fnd::format("%d天前", minutes / 1440);
    if (minutes <= 518399) return fnd::format("%d月前", minutes / 43200);
    return fnd::format("%d年前", minutes / 518400);
}

std::string general_fun::getPrefixDateScript_random() {
    return fnd::date::fileStamp();
}

// Adds the observer once per name, with that name's selector. A null observer registers nothing.
void general_fun::register_pos_array_with_delegate_with_pos_dic(
    const std::shared_ptr<fnd::Object>& observer,
    const std::map<std::string, std::string>& selectorsByName) {
    if (!observer) return;
    auto& center = fnd::NotificationCenter::defaultCenter();
    for (const auto& [name, selector] : selectorsByName)
        center.addObserver(observer, name, selector);
}

// Removes the observer only for the listed names. A null observer is ignored.
void general_fun::unregister_pos_array_with_delegate_with_sel_array(
    const std::shared_ptr<fnd::Object>& observer, const std::vector<std::string>& names) {
    if (!observer) return;
    auto& center = fnd::NotificationCenter::defaultCenter();
    for (const auto& name : names)
        center.removeObserver(observer.get(), name);
}

}  // namespace zorvan
