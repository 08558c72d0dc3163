// Typed JSON resource lists (grouped by type, sorted by order, numbered for download) and the
// flat word and resource lists.
#include <map>

#include "base/upload/uploadlib/httpoperator/CatalogueJson.h"
#include "base/upload/uploadlib/httpoperator/HttpOperator.h"
#include "fnd/json.h"
#include "fnd/log.h"
#include "fnd/str.h"

namespace zorvan {

namespace {

using J = nlohmann::json;
using C = CatalogueJson;

// Fetch rule shared by all five list translators below.
constexpr HttpOperator::FetchRule kListRule{5, false, true};

// Classified readers take one picture from a res_arr object and add decorate_class; Frames and
// Class readers take every img of a res_arr list, and the Frames reader moves those names into the
// numbered "rec" table.
enum class TypedKind { Frames, Classified, Class };

// Entry keys and numbering of one typed reader.
struct TypedReader {
    TypedKind kind;
    const char* tjId;
    const char* fileId;
    const char* thumb;
    const char* thumbUrl;
    const char* pic;
    const char* picUrl;
    const char* name;
    const char* size;
    const char* typeKey;
    const char* numberKey;
    // Numbers in bucket 0 start at this value plus one: 2 for the frame and classified lists, 1
    // for the class list.
    int startMinusOne;  // start number of type -1
};

constexpr TypedReader kFrameReader{TypedKind::Frames,
                                   "tj_id",
                                   "frameID",
                                   "thumb",
                                   "thumb_url",
                                   "img",
                                   "pic_url",
                                   "name",
                                   "size",
                                   "framedownloadtype",
                                   "framedownloadno",
                                   1};
constexpr TypedReader kClassifiedReader{
    TypedKind::Classified, "decorate_tjid", "decorate_id",      "decorate_thumb",
    "decorate_thumb_url",  "decorate_pic",  "decorate_pic_url", "decorate_name",
    "decorate_size",       "decorate_type", "decorate_no",      1};
constexpr TypedReader kClassReader{TypedKind::Class,   "decorate_tjid",      "decorate_id",
                                   "decorate_thumb",   "decorate_thumb_url", "decorate_pic",
                                   "decorate_pic_url", "decorate_name",      "decorate_size",
                                   "decorate_type",    "decorate_no",        0};

// Index of the bucket of a type value, -1 for a type that has none.
int bucketOf(const J& type) {
    // Only numeric types land in a bucket, compared as doubles: -1 goes to 0, 1 to 1 and 2 to 2,
    // while a text "1" or a type 3 is dropped.
    if (!type.is_number()) return -1;
    double t = type.get<double>();
    if (t == -1) return 0;
    if (t == 1) return 1;
    if (t == 2) return 2;
    return -1;
}

// Keys are written one after another, so when a lookup throws Missing partway through, the keys
// already written stay in the entry.
void fillEntry(const TypedReader& r, const J& item, J& entry) {
    entry[r.tjId] = C::value(item, "tracking_code");
    entry[r.fileId] = C::value(item, "file_tracking_id");
    const J& thumb = C::value(item, "thumb_80");
    // The stored name is the last path component of the thumbnail's text, while the url key keeps
    // the value as it came.
    entry[r.thumb] = C::lastPathComponent(C::textForm(thumb));
    entry[r.thumbUrl] = thumb;
    if (r.kind == TypedKind::Classified) {
        const J& pic = C::value(C::object(item, "res_arr"), "pic");
        entry[r.pic] = C::lastPathComponent(C::textForm(pic));
        entry[r.picUrl] = pic;
    } else {
        J names = J::array(), urls = J::array();
        for (const J& res : C::list(item, "res_arr")) {
            const J& img = C::value(res, "img");
            names.push_back(C::lastPathComponent(C::textForm(img)));
            urls.push_back(img);
        }
        entry[r.pic] = names;
        entry[r.picUrl] = urls;
    }
    if (C::has(item, "name")) entry[r.name] = C::value(item, "name");
    // An item without a size gets the text "0".
    entry[r.size] = C::has(item, "size") ? C::textForm(C::value(item, "size")) : "0";
    if (r.kind == TypedKind::Classified)
        entry["decorate_class"] = C::textForm(C::value(item, "restype_id"));
}

// Items are grouped into type buckets and ordered by their "order" value. Each entry's keys are
// then appended to the output lists of the same name, and a download type and number are added for
// each entry.
J readTyped(const TypedReader& r, const std::string& body) {
    J out;
    switch (r.kind) {
        case TypedKind::Frames:
            out = C::withKeys({"frameID", "tj_id", "thumb", "decorate_big_thumb", "framedownloadno",
                               "framedownloadtype", "name", "size", "thumb_url", "pic_url"},
                              {"rec"});
            break;
        case TypedKind::Classified:
        case TypedKind::Class:
            out =
                C::withKeys({"decorate_id", "decorate_tjid", "decorate_thumb", "decorate_big_thumb",
                             "decorate_pic", "decorate_no", "decorate_type", "decorate_name",
                             "decorate_size", "decorate_thumb_url", "decorate_pic_url"});
            if (r.kind == TypedKind::Classified) out["decorate_class"] = J::array();
            break;
    }
    // Orders compare by their own kind: numbers by value, texts character by character.
    std::map<J, J> buckets[3];
    J items = C::parse(body);
    // A body that is not a JSON array yields only the empty key lists set up above.
    if (items.is_array()) {
        for (const J& item : items) {
            if (!item.is_object() || !item.contains("type")) continue;
            int b = bucketOf(item["type"]);
            if (b < 0 || !C::has(item, "order")) continue;
            // Items that share a bucket and an order share one slot, and resetting it makes the
            // later item replace the earlier one instead of merging keys with it.
            J& entry = buckets[b][item["order"]];
            entry = J::object();
            try {
                fillEntry(r, item, entry);
            } catch (const CatalogueJson::Missing&) {
                // The entry keeps what it got; the next item follows.
            }
        }
    }
    // Buckets 0 and 1 get download type 2, and bucket 2 gets 9999.
    const long long downloadType[3] = {2, 2, 9999};
    const long long start[3] = {r.startMinusOne, 300, -1};
    long long running = 0;
    for (int b = 0; b < 3; ++b) {
        // For frames, two type -1 items get numbers 2 and 3, one type 1 item gets 301, and type 2
        // items count up from 9999 (9999, 10000, ...).
        long long number = start[b] < 0 ? 9999 : start[b] + 1;
        for (auto& [order, entry] : buckets[b]) {
            for (auto it = entry.begin(); it != entry.end(); ++it) {
                // Frame picture names are kept out of the plain lists and go to "rec" below.
                if (r.kind == TypedKind::Frames && it.key() == "img") continue;
                // A push_back on a key absent from out turns its null value into an array.
                out[it.key()].push_back(*it);
            }
            if (r.kind == TypedKind::Frames)
                out["rec"][std::to_string(running++)] =
                    entry.contains("img") ? entry["img"] : J::array();
            out[r.typeKey].push_back(downloadType[b]);
            out[r.numberKey].push_back(number++);
        }
    }
    return out;
}

}  // namespace

std::optional<J> HttpOperator::translate_drosk_camera_frame_new_JSON(const std::string& url) {
    Fetched f = fetchCatalogue(url, kListRule);
    // Any fetch outcome other than Ok yields no result, while a malformed body still yields the
    // empty key lists.
    if (f.kind != Fetched::Kind::Ok) return std::nullopt;
    return readTyped(kFrameReader, f.response.body);
}

std::optional<J> HttpOperator::translate_beauty_decorate_classified_not_check_new_JSON(
    const std::string& url) {
    Fetched f = fetchCatalogue(url, kListRule);
    if (f.kind != Fetched::Kind::Ok) return std::nullopt;
    return readTyped(kClassifiedReader, f.response.body);
}

std::optional<J> HttpOperator::translate_beauty_decorate_class_not_check_new_JSON(
    const std::string& url) {
    Fetched f = fetchCatalogue(url, kListRule);
    if (f.kind != Fetched::Kind::Ok) return std::nullopt;
    return readTyped(kClassReader, f.response.body);
}

namespace {

// The flat readers: every item's members copied into parallel lists. An item that lacks one
// empties the whole outcome.
J readFlat(const std::string& body, bool customWords) {
    static const char* kItem[] = {"order", "id", "name", "tracking_code", "file_tracking_id"};
    static const char* kRes[] = {"align", "img", "margin_x", "margin_y"};
    static const char* kTail[] = {"restype",   "restype_id", "size", "tags",
                                  "thumb_120", "thumb_80",   "type"};
    J lists = J::object();
    for (const char* k : kItem)
        lists[k] = J::array();
    for (const char* k : kRes)
        lists[k] = J::array();
    for (const char* k : kTail)
        lists[k] = J::array();
    if (!customWords) lists["thumb_80_last_object"] = J::array();
    try {
        J items = C::parse(body);
        // A body that is not an array is turned into Missing, so the catch below returns an empty
        // object.
        if (!items.is_array()) throw CatalogueJson::Missing("list");
        // With custom words, each item of type -1 gets order -1000, -999, ... in item order in
        // place of its own order. For example, types -1, 2, -1 give -1000, the second item's own
        // order, then -999.
        long long wordCounter = -1000;
        J slots = J::object();
        for (std::size_t i = 0; i < items.size(); ++i) {
            const J& item = items[i];
            bool counted =
                customWords && fnd::str::longLongValue(C::textForm(C::any(item, "type"))) == -1;
            for (const char* k : kItem) {
                if (counted && std::string(k) == "order")
                    lists[k].push_back(wordCounter++);
                else
                    lists[k].push_back(C::any(item, k));
            }
            // Alignment, image and margins come only from the first res_arr element.
            const J& first = C::element(C::list(item, "res_arr"), 0);
            for (const char* k : kRes)
                lists[k].push_back(C::any(first, k));
            for (const char* k : kTail)
                lists[k].push_back(C::any(item, k));
            if (!customWords) {
                lists["thumb_80_last_object"].push_back(
                    C::lastPathComponent(C::textForm(C::value(item, "thumb_80"))));
                // The common lists stop here, so strCount and the word slots are read only for
                // custom words.
                continue;
            }
            long long count = fnd::json::intValue(item, "strCount");
            fnd::log::debug("---123---strCount:%@", count);
            // An item with no positive strCount adds no slot entry.
            if (count <= 0) continue;
            // The slots come from the item's own list; they are read and kept out of the result.
            const J& words = fnd::json::member(item, "custom_word_arr");
            for (long long s = 0;
                 s < count && words.is_array() && static_cast<std::size_t>(s) < words.size(); ++s) {
                const J& slot = words[static_cast<std::size_t>(s)];
                for (const char* k : {"subStrOrder", "subStrNum", "font", "point_x", "point_y",
                                      "color", "space", "style", "angle"})
                    (void)fnd::json::member(slot, k);
            }
            // The slot table, keyed by item index, appears only in the debug log below.
            slots[std::to_string(i)] = J::array();
        }
        if (customWords) fnd::log::debug("解析出来的服务器json：%@", fnd::json::dump(slots));
        J kinds = J::array();
        for (const J& type : lists["type"]) {
            long long t = fnd::str::longLongValue(C::textForm(type));
            // Types -1 and 1 map to "2" and every other value maps to "3"; for example, a type 2
            // item gives "3".
            kinds.push_back(t == -1 || t == 1 ? "2" : "3");
        }
        // The decorate_* keys are copies of existing lists, and those lists also stay in the
        // result under their own names.
        J out = lists;
        out["decorate_tjid"] = lists["tracking_code"];
        out["decorate_id"] = lists["file_tracking_id"];
        out["decorate_thumb"] = lists["thumb_80"];
        out["decorate_pic"] = lists["img"];
        // For type -1 custom word items, decorate_no carries the counted orders assigned above.
        out["decorate_no"] = lists["order"];
        out["decorate_type"] = kinds;
        return out;
    } catch (const CatalogueJson::Missing& e) {
        fnd::log::debug("%@", e.what());
        return J::object();
    }
}

}  // namespace

std::optional<J> HttpOperator::translate_custom_word_json(const std::string& url) {
    Fetched f = fetchCatalogue(url, kListRule);
    // A BadStatus fetch gives an empty object, unlike other failures, which give no result.
    if (f.kind == Fetched::Kind::BadStatus) return J::object();
    if (f.kind != Fetched::Kind::Ok) return std::nullopt;
    return readFlat(f.response.body, true);
}

std::optional<J> HttpOperator::translate_common_json(const std::string& url) {
    Fetched f = fetchCatalogue(url, kListRule);
    if (f.kind == Fetched::Kind::BadStatus) return J::object();
    if (f.kind != Fetched::Kind::Ok) return std::nullopt;
    // Same as the custom word reader, but without order counting or slots, and with
    // thumb_80_last_object added.
    return readFlat(f.response.body, false);
}

}  // namespace zorvan
