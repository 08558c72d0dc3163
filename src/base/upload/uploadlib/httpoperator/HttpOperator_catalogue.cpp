// The catalogue fetch, the check wrappers, the raw JSON readers and the JSON frame catalogues.
#include "base/upload/uploadlib/httpoperator/CatalogueJson.h"
#include "base/upload/uploadlib/httpoperator/HttpOperator.h"
#include "fnd/json.h"
#include "fnd/log.h"

namespace zorvan {

namespace {

using J = nlohmann::json;
using C = CatalogueJson;

// The reader rows of the fetch: time-out, User-Agent, whether network off sets its text.
constexpr HttpOperator::FetchRule kFramesRule{15, true, false};
// The beauty rule allows 5 seconds, sends no User-Agent, and sets the error text when the network
// is off. The frames rule allows 15 seconds, sends the User-Agent, and leaves the text alone when
// the network is off. Any later fields keep their defaults.
constexpr HttpOperator::FetchRule kBeautyRule{5, false, true};

// The "frame" list of the document's "frames" (or "templates") object.
const J& frameList(const J& document, const char* root) {
    // Every shape mismatch returns the shared static empty array, so a document without the root
    // gives an empty catalogue rather than an error. The returned reference points into the
    // document, so callers keep the document alive while they walk it.
    static const J empty = J::array();
    if (!document.is_object()) return empty;
    auto r = document.find(root);
    if (r == document.end() || !r->is_object()) return empty;
    auto f = r->find("frame");
    return f != r->end() && f->is_array() ? *f : empty;
}

// A frame's "pic" list; none when the frame has no such member.
const J& picturesOf(const J& frame) {
    // A frame without "pic" gets the empty list. A "pic" that is present goes through C::list,
    // which applies its own checks.
    static const J none = J::array();
    return C::has(frame, "pic") ? C::list(frame, "pic") : none;
}

// The members of a greeting card's text, under the names of its attribute table.
constexpr std::pair<const char*, const char*> kTextMembers[] = {{"textcolor", "color"},
                                                                {"textfont", "font"},
                                                                {"texth", "h"},
                                                                {"textsize", "size"},
                                                                {"texttype", "type"},
                                                                {"textw", "w"},
                                                                {"textx", "x"},
                                                                {"texty", "y"},
                                                                {"textlines", "lines"},
                                                                {"textlinenum", "line_num"},
                                                                {"textbtype", "btype"},
                                                                {"textbgcolor", "bg"},
                                                                {"textsystemfontsize", "sys_size"}};

// The values a whole catalogue's greeting cards may repeat under their picture indices: about
// what a guarded reader's result holds for a full answer.
constexpr std::size_t kMaxRepeatedTextValues = HttpOperator::kMaxAnswerBytes / 16;

// What a card's attribute table costs once it stands under each of its picture indices.
std::size_t repeatedTextValues(const J& card) {
    // This returns 0 when "pic" is missing or not an array. Otherwise the texts of all pictures
    // are counted, multiplied by the number of pictures and by the 13 attribute names. For
    // example, 3 pictures with 2 texts each give 3 × 6 × 13 = 234.
    if (!C::has(card, "pic") || !card["pic"].is_array()) return 0;
    const J& pics = card["pic"];
    std::size_t texts = 0;
    for (const J& pic : pics)
        if (C::has(pic, "texts") && pic["texts"].is_array()) texts += pic["texts"].size();
    return pics.size() * texts * std::size(kTextMembers);
}

// One greeting card, in one pass: its lists, its pictures, and the attribute table filled with
// every text of the card and then put under each picture's index. A missing member ends the
// card there: the pictures read before it keep their entries and their texts.
void readCard(const J& card, const std::string& index, J& out) {
    // layout collects each picture's "textstype" plus, later, one table per picture index.
    // attributes collects the values of every text of the card, under the 13 attribute names.
    J layout = C::withKeys({"textstype"});
    J attributes = C::withKeys({"textstype"});
    for (const auto& [key, member] : kTextMembers)
        attributes[key] = J::array();
    // The card's "rec" entry is reset to an empty array, and each picture that is read in full
    // appends its image here.
    J& rec = out["rec"][index] = J::array();
    // The card-level lists gain their entries in this order. If a member is missing here, the walk
    // ends and the lists already pushed hold one more entry than the rest.
    const J& thumb = C::value(card, "thumb");
    out["thumb"].push_back(thumb);
    out["name"].push_back(C::value(card, "name"));
    out["frameID"].push_back(C::value(card, "id"));
    out["tj_id"].push_back(C::value(card, "tj_id"));
    out["framedownloadno"].push_back(C::value(card, "no"));
    out["framedownloadtype"].push_back(C::value(card, "type"));
    // The thumb's text form gets the empty layout now, so a card that fails before any picture
    // still has an entry. A later card with the same thumb text replaces this one.
    J& texts = out["texts"][C::textForm(thumb)] = layout;
    out["size"].push_back(C::value(card, "size"));
    std::size_t pictures = 0;
    // Every picture index gets a copy of the whole attribute table, not just that picture's own
    // texts. Then layout is moved into the card's slot. Because of this, a card's cost grows as
    // pictures times texts, which repeatedTextValues bounds.
    auto share = [&] {
        for (std::size_t j = 0; j < pictures; ++j)
            layout[std::to_string(j)] = attributes;
        texts = std::move(layout);
    };
    try {
        for (const J& pic : C::list(card, "pic")) {
            const J& type = C::value(pic, "type");
            const J& img = C::value(pic, "img");
            // All text values are looked up before anything is pushed. A missing member therefore
            // throws before this picture touches layout, rec or attributes, so a picture is read
            // either completely or not at all.
            std::vector<const J*> values;
            for (const J& text : C::list(pic, "texts"))
                for (const auto& [name, member] : kTextMembers)
                    values.push_back(&C::value(text, member));
            layout["textstype"].push_back(type);
            rec.push_back(img);
            std::size_t v = 0;
            // values holds 13 entries per text, in the same order as the table, so each pass of
            // the inner loop uses up exactly one text. Two texts give 26 values and two passes.
            while (v < values.size())
                for (const auto& [name, member] : kTextMembers)
                    attributes[name].push_back(*values[v++]);
            ++pictures;
        }
    } catch (const CatalogueJson::Missing&) {
        share();
        throw;
    }
    share();
}

}  // namespace

// The base and the path are joined with a single "/".
std::string HttpOperator::catalogueAddress(MakerBase b, const std::string& path) {
    return base(b) + "/" + path;
}

// Three cases end early. With the network off, no request is made and the text is set only if
// offSetsText is set. After a failed transport or a non-200 status, timedOut records whether the
// transport timed out, and the text is set only if statusSetsText is set.
HttpOperator::Fetched HttpOperator::fetchCatalogue(const std::string& url, const FetchRule& rule) {
    Fetched f;
    if (networkOff()) {
        if (rule.offSetsText) setError("没有网络");
        f.kind = Fetched::Kind::NetworkOff;
        return f;
    }
    f.response = runSync(makeRequest("GET", url, rule.timeout, rule.userAgent));
    if (!f.response.ok() || f.response.status != 200) {
        f.timedOut = f.response.error.code == net::TransportErrorCode::TimedOut;
        if (rule.statusSetsText) setError(f.timedOut ? "请求超时" : "其他错误");
        f.kind = Fetched::Kind::BadStatus;
        return f;
    }
    // An empty answer is no catalogue: the caller hears a failure, not an empty list.
    if (rule.checkLength && (f.response.body.empty() || incomplete(f.response))) {
        setError("其他错误");
        f.kind = Fetched::Kind::Incomplete;
    }
    return f;
}

// ---- check wrappers: nil without touching the text when the network is off ----

std::optional<J> HttpOperator::translateDecorateCheckJSON(const std::string& url) {
    // These wrappers return nullopt with the network off and never reach the fetch. So even with
    // the beauty rule, which sets the text when offline, the error text is not changed.
    if (networkOff()) return std::nullopt;
    return translateDecorateJSON(url);
}

std::optional<J> HttpOperator::translate_drosk_camera_frame_check_JSON(const std::string& url) {
    if (networkOff()) return std::nullopt;
    return translate_drosk_camera_frame_JSON(url);
}

std::optional<J> HttpOperator::translate_drosk_camera_heka_check_JSON(const std::string& url) {
    if (networkOff()) return std::nullopt;
    return translate_drosk_camera_heka_JSON(url);
}

std::optional<J> HttpOperator::translate_beauty_decorate_classified_check_JSON(
    const std::string& url) {
    if (networkOff()) return std::nullopt;
    // The check goes to the classified reader, which uses the beauty rule.
    return translate_beauty_decorate_classified_not_check_JSON(url);
}

std::optional<J> HttpOperator::translate_beauty_decorate_class_and_check(const std::string& url) {
    if (networkOff()) return std::nullopt;
    return translate_beauty_decorate_class_not_check(url);
}

// ---- raw readers ----

std::optional<J> HttpOperator::translate_velnor_2_0_0_fram_json(const std::string& url) {
    // Any parsed JSON other than null is returned as it is, without looking at its shape.
    Fetched f = fetchCatalogue(url, kFramesRule);
    if (f.kind != Fetched::Kind::Ok) return std::nullopt;
    J value = C::parse(f.response.body);
    if (value.is_null()) return std::nullopt;
    return value;
}

std::optional<J> HttpOperator::translate_beauty_decorate_class_2_2_0(const std::string& url) {
    // This uses the same reader and the same frames rule.
    return translate_velnor_2_0_0_fram_json(url);
}

// ---- JSON frame catalogues ----

std::optional<J> HttpOperator::translateDecorateJSON(const std::string& url) {
    // Once the fetch succeeds, the result is always engaged. If a member is missing partway, the
    // reader logs it and returns the lists filled so far, so a truncated catalogue looks like a
    // success.
    Fetched f = fetchCatalogue(url, kFramesRule);
    if (f.kind != Fetched::Kind::Ok) return std::nullopt;
    J out = C::withKeys(
        {"decorate_thumb", "decorate_name", "decorate_id", "decorate_tj_id", "decorate_res_count",
         "big_thumb", "decorate_no", "decorate_type", "decorate_class", "decorate_size"},
        {"decorate_compose", "decorate_cut", "decorate_touming"});
    try {
        const J document = C::parse(f.response.body);
        for (const J& frame : frameList(document, "frames")) {
            const J& thumb = C::value(frame, "thumb");
            out["decorate_thumb"].push_back(thumb);
            // When "thumb_120" is absent, the big thumb becomes the string "00".
            out["big_thumb"].push_back(C::has(frame, "thumb_120") ? C::value(frame, "thumb_120")
                                                                  : J("00"));
            out["decorate_id"].push_back(C::value(frame, "id"));
            out["decorate_tj_id"].push_back(C::value(frame, "tj_id"));
            out["decorate_no"].push_back(C::value(frame, "no"));
            out["decorate_type"].push_back(C::value(frame, "type"));
            out["decorate_name"].push_back(C::value(frame, "name"));
            // A frame without pictures has a count of 0 and is still listed.
            const J& pics = picturesOf(frame);
            // The resource count is the picture count, so it matches the number of "_res" keys
            // written below.
            out["decorate_res_count"].push_back(pics.size());
            out["decorate_class"].push_back(C::value(frame, "class"));
            out["decorate_size"].push_back(C::value(frame, "size"));
            // The keys are built from the thumb's text form. With thumb "a.png", picture 1 lists
            // its image under "a.png_res1", and an op of type 2 is stored under "res1_2a.png".
            const std::string t = C::textForm(thumb);
            for (std::size_t j = 0; j < pics.size(); ++j) {
                const J& pic = C::element(pics, j);
                J names = J::array();
                // A picture without "img" still gets a "_res" key, holding an empty list.
                if (C::has(pic, "img")) names.push_back(C::value(pic, "img"));
                out[t + "_res" + std::to_string(j)] = names;
                if (!C::has(pic, "op")) continue;
                for (const J& op : C::list(pic, "op")) {
                    std::string key = "res" + std::to_string(j) + "_" +
                                      std::to_string(fnd::json::intValue(op, "type")) + t;
                    out["decorate_compose"][key] = C::value(op, "compose");
                    out["decorate_cut"][key] = C::value(op, "cut");
                    out["decorate_touming"][key] = C::value(op, "tp");
                }
            }
        }
    } catch (const CatalogueJson::Missing& e) {
        fnd::log::debug("%@", e.what());
    }
    return out;
}

// The "rec" entries are keyed by the frame's position, starting at "0". A title is stored only
// when present, keyed by the thumb's text form.
std::optional<J> HttpOperator::translate_drosk_camera_frame_JSON(const std::string& url) {
    Fetched f = fetchCatalogue(url, kFramesRule);
    if (f.kind != Fetched::Kind::Ok) return std::nullopt;
    J out = C::withKeys(
        {"thumb", "name", "frameID", "tj_id", "size", "framedownloadno", "framedownloadtype"},
        {"title", "rec"});
    try {
        std::size_t i = 0;
        const J document = C::parse(f.response.body);
        for (const J& frame : frameList(document, "frames")) {
            const std::string index = std::to_string(i++);
            // The "rec" entry exists before any member is read, so a frame that fails partway
            // still leaves an empty entry.
            out["rec"][index] = J::array();
            const J& thumb = C::value(frame, "thumb");
            if (C::has(frame, "title")) out["title"][C::textForm(thumb)] = C::any(frame, "title");
            out["thumb"].push_back(thumb);
            out["name"].push_back(C::value(frame, "name"));
            out["frameID"].push_back(C::value(frame, "id"));
            // The size is stored as text, and "0" is used when it is absent.
            out["size"].push_back(C::has(frame, "size") ? C::textForm(C::value(frame, "size"))
                                                        : std::string("0"));
            out["tj_id"].push_back(C::value(frame, "tj_id"));
            out["framedownloadno"].push_back(C::value(frame, "no"));
            out["framedownloadtype"].push_back(C::value(frame, "type"));
            for (const J& pic : picturesOf(frame))
                if (C::has(pic, "img")) out["rec"][index].push_back(C::value(pic, "img"));
        }
    } catch (const CatalogueJson::Missing& e) {
        fnd::log::debug("translate_drosk_camera_frame_JSON ex:%@", e.what());
    }
    return out;
}

// This walks the "templates" root, not "frames". The "fgpic" image and "areas" points are stored
// under the thumb's text form, read through the nested objects.
std::optional<J> HttpOperator::translate_drosk_camera_puzz_template_json(const std::string& url) {
    Fetched f = fetchCatalogue(url, kFramesRule);
    if (f.kind != Fetched::Kind::Ok) return std::nullopt;
    J out = C::withKeys({"thumb", "name", "id", "tj_id", "classify", "bgcolor", "bgpic",
                         "downloadno", "downloadtype"},
                        {"fgpic", "areas"});
    try {
        const J document = C::parse(f.response.body);
        for (const J& t : frameList(document, "templates")) {
            const J& thumb = C::value(t, "thumb");
            out["thumb"].push_back(thumb);
            for (const char* key : {"name", "id", "tj_id", "classify", "bgcolor", "bgpic"})
                out[key].push_back(C::value(t, key));
            out["downloadno"].push_back(C::value(t, "no"));
            out["downloadtype"].push_back(C::value(t, "type"));
            out["fgpic"][C::textForm(thumb)] = C::any(C::object(t, "fgpic"), "img");
            out["areas"][C::textForm(thumb)] = C::any(C::object(t, "areas"), "p");
        }
    } catch (const CatalogueJson::Missing& e) {
        fnd::log::debug("translate_drosk_camera_puzz_template_json ex:%@", e.what());
    }
    return out;
}

// Cards are read in order until a member is missing or the running count of repeated text values
// would pass the bound.
std::optional<J> HttpOperator::translate_drosk_camera_heka_JSON(const std::string& url) {
    Fetched f = fetchCatalogue(url, kFramesRule);
    if (f.kind != Fetched::Kind::Ok) return std::nullopt;
    J out = C::withKeys(
        {"thumb", "name", "frameID", "tj_id", "framedownloadno", "framedownloadtype", "size"},
        {"rec", "texts"});
    try {
        std::size_t i = 0;
        std::size_t repeated = 0;
        const J document = C::parse(f.response.body);
        for (const J& card : frameList(document, "frames")) {
            // Each picture index holds the whole table: a card's copies grow with the square of
            // its pictures. Past the bound the walk ends before the card, as at a missing member.
            std::size_t copies = repeatedTextValues(card);
            // This is written as a subtraction so the sum is never formed. Since repeated never
            // exceeds the bound, the subtraction cannot wrap. For example, with a bound of 1000
            // and 900 already used, a card needing 150 stops the walk.
            if (copies > kMaxRepeatedTextValues - repeated)
                throw CatalogueJson::Missing("room for the text tables of card " +
                                             std::to_string(i));
            repeated += copies;
            // The index advances only for cards that pass the bound check.
            readCard(card, std::to_string(i++), out);
        }
    } catch (const CatalogueJson::Missing& e) {
        fnd::log::debug("translate_drosk_camera_heka_JSON ex:%@", e.what());
    }
    return out;
}

std::optional<J> HttpOperator::translate_beauty_decorate_classified_not_check_JSON(
    const std::string& url) {
    // This uses the beauty rule, so a 5-second time-out and the offline text apply here.
    Fetched f = fetchCatalogue(url, kBeautyRule);
    if (f.kind != Fetched::Kind::Ok) return std::nullopt;
    J out = C::withKeys({"decorate_tjid", "decorate_thumb", "decorate_big_thumb", "decorate_pic",
                         "decorate_no", "decorate_type", "decorate_class"});
    try {
        const J document = C::parse(f.response.body);
        for (const J& frame : frameList(document, "frames")) {
            out["decorate_tjid"].push_back(C::value(frame, "tj_id"));
            out["decorate_thumb"].push_back(C::value(frame, "thumb"));
            // Only the first picture of each frame is kept.
            out["decorate_pic"].push_back(C::element(C::list(frame, "pic"), 0));
            out["decorate_no"].push_back(C::value(frame, "no"));
            out["decorate_type"].push_back(C::value(frame, "type"));
            out["decorate_class"].push_back(C::value(frame, "class"));
        }
    } catch (const CatalogueJson::Missing& e) {
        fnd::log::debug("translate_beauty_decorate_classified_not_check_JSON ex:%@", e.what());
    }
    return out;
}

std::optional<J> HttpOperator::translate_beauty_decorate_class_not_check_JSON(
    const std::string& url) {
    Fetched f = fetchCatalogue(url, kBeautyRule);
    if (f.kind != Fetched::Kind::Ok) return std::nullopt;
    // The document is parsed outside the try and its "frames" member is logged before the walk
    // begins.
    J document = C::parse(f.response.body);
    if (document.is_object() && document.contains("frames"))
        fnd::log::debug("%@", fnd::json::dump(document["frames"]));
    J out = C::withKeys({"decorate_id", "decorate_tjid", "decorate_thumb", "decorate_big_thumb",
                         "decorate_pic", "decorate_no", "decorate_type", "decorate_name",
                         "decorate_size"});
    try {
        for (const J& frame : frameList(document, "frames")) {
            out["decorate_tjid"].push_back(C::value(frame, "tj_id"));
            out["decorate_id"].push_back(C::value(frame, "id"));
            out["decorate_thumb"].push_back(C::value(frame, "thumb"));
            out["decorate_pic"].push_back(C::element(C::list(frame, "pic"), 0));
            out["decorate_no"].push_back(C::value(frame, "no"));
            out["decorate_type"].push_back(C::value(frame, "type"));
            // decorate_name gets an entry only for frames that have a name, so its positions need
            // not match those of the other lists.
            if (C::has(frame, "name")) out["decorate_name"].push_back(C::value(frame, "name"));
            out["decorate_size"].push_back(
                C::has(frame, "size") ? C::textForm(C::value(frame, "size")) : "0");
        }
    } catch (const CatalogueJson::Missing& e) {
        fnd::log::debug("translate_beauty_decorate_class_not_check_JSON ex:%@", e.what());
    }
    return out;
}

std::optional<J> HttpOperator::translate_onekey_beauty_class_not_check_JSON(
    const std::string& url) {
    // This copies the beauty rule but turns off statusSetsText, so a bad status or a time-out
    // leaves the error text as it was.
    FetchRule rule = kBeautyRule;
    rule.statusSetsText = false;
    Fetched f = fetchCatalogue(url, rule);
    if (f.kind != Fetched::Kind::Ok) return std::nullopt;
    // Each name is read from the frame and stored under its own "onekey_"-prefixed list. tj_id is
    // read separately into "onekey_tjid".
    static const char* kRead[] = {"thumb",
                                  "no",
                                  "type",
                                  "name",
                                  "eye_left",
                                  "eye_right",
                                  "jiemao_up_left",
                                  "jiemao_up_right",
                                  "jiemao_down_left",
                                  "jiemao_down_right",
                                  "yanying_left",
                                  "yanying_right",
                                  "saihong_left",
                                  "saihong_right"};
    J out = C::withKeys({"onekey_tjid", "onekey_big_thumb"});
    for (const char* key : kRead)
        out[std::string("onekey_") + key] = J::array();
    try {
        const J document = C::parse(f.response.body);
        for (const J& frame : frameList(document, "frames")) {
            out["onekey_tjid"].push_back(C::value(frame, "tj_id"));
            for (const char* key : kRead)
                out[std::string("onekey_") + key].push_back(C::value(frame, key));
        }
    } catch (const CatalogueJson::Missing& e) {
        fnd::log::debug("translate_onekey_beauty_class_not_check_JSON ex:%@", e.what());
    }
    return out;
}

}  // namespace zorvan
