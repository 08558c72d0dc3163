// The XML frame and decoration catalogues: the large ones read frame by frame, the others walked
// with XPath on the whole tree.
#include <algorithm>
#include <utility>
#include <vector>

#include "base/upload/uploadlib/httpoperator/CatalogueJson.h"
#include "base/upload/uploadlib/httpoperator/HttpOperator.h"
#include "base/upload/uploadlib/httpoperator/ServiceXmlDocument.h"
#include "base/upload/uploadlib/httpoperator/ServiceXmlFrames.h"
#include "fnd/json.h"
#include "fnd/log.h"
#include "fnd/str.h"

namespace zorvan {

namespace {

using J = nlohmann::json;
using Nodes = std::vector<ServiceXmlNode>;

// The lists "//frames/frame/..." of the catalogues, taken from the frames' children: one walk of
// the document for the frames, and one of their children for all the lists, instead of a walk
// of the document per list.
std::vector<Nodes> childLists(const Nodes& frames, const std::vector<std::string_view>& paths) {
    return ServiceXmlNode::childLists(frames, paths);
}

// Parses the body of a fetched catalogue and frees the body: the walk that follows has the
// memory to itself.
ServiceXmlDocument parseAndRelease(HttpOperator::Fetched& f) {
    ServiceXmlDocument doc = ServiceXmlDocument::parse(f.response.body);
    std::string().swap(f.response.body);
    return doc;
}

// Reads the frames of a fetched catalogue one at a time and frees the body.
ServiceXmlFrames::Lists readAndRelease(HttpOperator::Fetched& f,
                                       const std::vector<std::string_view>& paths,
                                       const ServiceXmlFrames::Reading& reading) {
    auto lists = ServiceXmlFrames::read(f.response.body, paths, reading);
    std::string().swap(f.response.body);
    return lists;
}

constexpr HttpOperator::FetchRule kXmlFramesRule{15, true, false};

// The lists are of nodes (read on the whole tree) or of their texts (read frame by frame).
std::string textOf(const ServiceXmlNode& node) {
    return node.text();
}
const std::string& textOf(const std::string& text) {
    return text;
}

// The text of node i of a list, or of one of its attributes; "" past the list's end or when the
// attribute is missing, so no walk reads past a node list.
template <typename List>
std::string textAt(const List& list, std::size_t i) {
    return i < list.size() ? textOf(list[i]) : std::string();
}

std::string attributeAt(const Nodes& nodes, std::size_t i, const char* name) {
    return i < nodes.size() ? nodes[i].attribute(name).value_or("") : std::string();
}

template <typename List>
J textsOf(const List& list) {
    J out = J::array();
    for (const auto& n : list)
        out.push_back(textOf(n));
    return out;
}

template <typename List>
J integersOf(const List& list) {
    J out = J::array();
    for (const auto& n : list)
        out.push_back(fnd::str::intValue(textOf(n)));
    return out;
}

// Members gathered for an object and put into it at the end in key order, each beside the one
// before: setting thousands of keys one by one walks the object's growing tree for each. A later
// value of a key replaces an earlier one, as setting them in turn would. The order is found on
// small (key, position) pairs rather than by moving the members themselves about.
class Members {
  public:
    void set(std::string key, J value) { entries_.emplace_back(std::move(key), std::move(value)); }
    void into(J& object) {
        std::vector<std::pair<std::string_view, std::size_t>> order;
        order.reserve(entries_.size());
        for (std::size_t i = 0; i < entries_.size(); ++i)
            order.emplace_back(entries_[i].first, i);
        std::sort(order.begin(), order.end());
        auto& members = object.get_ref<J::object_t&>();
        auto hint = members.begin();
        for (std::size_t k = 0; k < order.size(); ++k) {
            if (k + 1 < order.size() && order[k + 1].first == order[k].first) continue;
            auto& [key, value] = entries_[order[k].second];
            hint = std::next(members.insert_or_assign(hint, std::move(key), std::move(value)));
        }
        entries_.clear();
    }

  private:
    std::vector<std::pair<std::string, J>> entries_;
};

// Pictures in runs of `length`, run K under the number K; an incomplete last run is dropped.
template <typename List>
J runsOf(const List& pictures, std::size_t length) {
    Members runs;
    for (std::size_t k = 0; (k + 1) * length <= pictures.size(); ++k) {
        J run = J::array();
        for (std::size_t i = k * length; i < (k + 1) * length; ++i)
            run.push_back(textOf(pictures[i]));
        runs.set(std::to_string(k), std::move(run));
    }
    J out = J::object();
    runs.into(out);
    return out;
}

// The three operation tables of the decorations reader.
struct OperationTables {
    Members compose, cut, touming;
};

// A picture of a decorations frame's resource group.
struct Picture {
    std::string name;
    int type, compose, cut, touming;
};
using Group = std::vector<Picture>;

// What the decorations reader keeps of a frame once the reader has moved past it: its
// attributes and its resource groups, turned into keys when the document's lists are complete.
struct DecorateFrame {
    std::string id, tjId;
    int elementCount = 0;
    std::vector<Group> groups;
};

// The resource groups a frame with `count` groups is read for: at least group 0, and never more
// than it has child elements.
int groupsRead(int count, int elementCount) {
    return count > 1 ? std::min(count, elementCount + 1) : 1;
}

DecorateFrame readDecorateFrame(const ServiceXmlNode& frame, std::size_t index,
                                const std::vector<std::string>& counts,
                                std::vector<std::string>& groupPaths) {
    DecorateFrame d;
    d.id = frame.attribute("id").value_or("");
    d.tjId = frame.attribute("tj_id").value_or("");
    d.elementCount = static_cast<int>(frame.childElementCount());
    // The frame's count is the index-th of the document's list, whichever frame carries it. Until
    // the list has reached the index, every group the frame can hold is read, and the count picks
    // among them at the end.
    int groupCount = index < counts.size()
                         ? groupsRead(fnd::str::intValue(counts[index]), d.elementCount)
                         : d.elementCount + 1;
    while (static_cast<int>(groupPaths.size()) < groupCount) {
        std::size_t x = groupPaths.size();
        groupPaths.push_back(x == 0 ? "res/pic" : "res" + std::to_string(x) + "/pic");
    }
    std::vector<std::string_view> paths(groupPaths.begin(), groupPaths.begin() + groupCount);
    for (const auto& pics : childLists({frame}, paths)) {
        Group& group = d.groups.emplace_back();
        group.reserve(pics.size());
        for (const auto& pic : pics) {
            auto number = [&](const char* name) {
                return fnd::str::intValue(pic.attribute(name).value_or(""));
            };
            group.push_back({pic.text(), number("type"), number("compose_operation"),
                             number("cut_operation"), number("tp")});
        }
    }
    return d;
}

// One resource group of a decorations frame: its pictures.
void readGroup(Group& pics, int group, const std::string& thumb, Members& out,
               OperationTables& tables) {
    std::string g = std::to_string(group);
    J names = J::array(), types = J::array();
    for (auto& pic : pics) {
        names.push_back(std::move(pic.name));
        types.push_back(pic.type);
        std::string key = "res" + g + "_" + std::to_string(pic.type) + thumb;
        tables.compose.set(key, pic.compose);
        tables.cut.set(key, pic.cut);
        tables.touming.set(std::move(key), pic.touming);
    }
    out.set(thumb + "_res" + g, std::move(names));
    out.set(thumb + "_res" + g + "_pic_type", std::move(types));
}

}  // namespace

std::optional<J> HttpOperator::translateDecorateXML(const std::string& url) {
    FetchRule rule = kXmlFramesRule;
    rule.offSetsText = true;
    Fetched f = fetchCatalogue(url, rule);
    if (f.kind != Fetched::Kind::Ok) return std::nullopt;
    J out = CatalogueJson::withKeys(
        {"decorate_id", "decorate_tj_id", "decorate_name", "decorate_thumb", "decorate_type",
         "decorate_no", "decorate_thumb_120", "decorate_size", "decorate_res_count"},
        {"decorate_compose", "decorate_cut", "decorate_touming"});
    std::vector<DecorateFrame> frames;
    std::vector<std::string> groupPaths;
    ServiceXmlFrames::Reading reading;
    reading.each = [&](const ServiceXmlNode& frame, std::size_t index,
                       const ServiceXmlFrames::Lists& lists) {
        frames.push_back(readDecorateFrame(frame, index, lists[2], groupPaths));
    };
    reading.restart = [&] { frames.clear(); };
    auto lists = readAndRelease(
        f, {"name", "thumb", "res_count", "type", "no", "thumb_120", "size"}, reading);
    const auto& names = lists[0];
    const auto& thumbs = lists[1];
    const auto& counts = lists[2];
    for (std::size_t i = 0; i < names.size() && i < frames.size(); ++i) {
        out["decorate_id"].push_back(std::move(frames[i].id));
        out["decorate_tj_id"].push_back(std::move(frames[i].tjId));
        out["decorate_name"].push_back(names[i]);
    }
    out["decorate_thumb"] = textsOf(thumbs);
    out["decorate_type"] = textsOf(lists[3]);
    out["decorate_no"] = textsOf(lists[4]);
    out["decorate_thumb_120"] = textsOf(lists[5]);
    out["decorate_size"] = integersOf(lists[6]);
    out["decorate_res_count"] = integersOf(counts);
    OperationTables tables;
    Members groups;
    for (std::size_t o = 0; o < frames.size(); ++o) {
        std::string thumb = textAt(thumbs, o);
        int count = groupsRead(fnd::str::intValue(textAt(counts, o)), frames[o].elementCount);
        count = std::min(count, static_cast<int>(frames[o].groups.size()));
        for (int x = 0; x < count; ++x)
            readGroup(frames[o].groups[x], x, thumb, groups, tables);
    }
    groups.into(out);
    tables.compose.into(out["decorate_compose"]);
    tables.cut.into(out["decorate_cut"]);
    tables.touming.into(out["decorate_touming"]);
    fnd::log::debug("decorate : %@", out.size());
    return out;
}

std::optional<J> HttpOperator::translate_beauty_decorate_class_not_check(const std::string& url) {
    Fetched f = fetchCatalogue(url, {5, false, true});
    if (f.kind != Fetched::Kind::Ok) return std::nullopt;
    ServiceXmlDocument doc = parseAndRelease(f);
    J out = CatalogueJson::withKeys({"decorate_tjid", "decorate_thumb", "decorate_big_thumb",
                                     "decorate_pic", "decorate_no", "decorate_type"});
    Nodes frames = doc.query("//frames/frame");
    auto lists = childLists(frames, {"thumb", "thumb_120", "no", "res/pic", "type"});
    const Nodes& thumbs = lists[0];
    const Nodes& bigThumbs = lists[1];
    const Nodes& nos = lists[2];
    const Nodes& pics = lists[3];
    const Nodes& types = lists[4];
    // The walk ends at the first index any list lacks; what was appended for it stays.
    for (std::size_t i = 0; i < thumbs.size(); ++i) {
        auto tj = i < frames.size() ? frames[i].attribute("tj_id") : std::nullopt;
        if (!tj) break;
        out["decorate_tjid"].push_back(*tj);
        out["decorate_thumb"].push_back(thumbs[i].text());
        if (i >= pics.size()) break;
        out["decorate_pic"].push_back(pics[i].text());
        if (i >= nos.size()) break;
        out["decorate_no"].push_back(nos[i].text());
        if (i >= types.size()) break;
        out["decorate_type"].push_back(types[i].text());
        if (i >= bigThumbs.size()) break;
        out["decorate_big_thumb"].push_back(bigThumbs[i].text());
    }
    return out;
}

namespace {

// Text group g: elements 3g to 3g + 2 of a text list, each attribute a three-element list.
J textGroup(const Nodes& texts, std::size_t g,
            const std::vector<std::pair<const char*, const char*>>& attributes) {
    J group = J::object();
    for (const auto& [key, attribute] : attributes) {
        J values = J::array();
        for (std::size_t e = 3 * g; e < 3 * g + 3; ++e)
            values.push_back(texts[e].attribute(attribute).value_or(""));
        group[key] = std::move(values);
    }
    return group;
}

}  // namespace

std::optional<J> HttpOperator::velnorTranslateFestivalFramesXML_check(const std::string& url,
                                                                      bool) {
    Fetched f = fetchCatalogue(url, kXmlFramesRule);
    if (f.kind != Fetched::Kind::Ok) return std::nullopt;
    ServiceXmlDocument doc = parseAndRelease(f);
    J out = CatalogueJson::withKeys({"tj_id", "frameID", "name", "thumb"}, {"texts"});
    Nodes frames = doc.query("//frames/frame");
    auto lists = childLists(frames, {"name", "type", "no", "thumb_120", "texts", "texts/text",
                                     "thumb", "bkcolor", "res/pic"});
    const Nodes& names = lists[0];
    for (std::size_t i = 0; i < names.size(); ++i) {
        out["frameID"].push_back(attributeAt(frames, i, "id"));
        out["tj_id"].push_back(attributeAt(frames, i, "tj_id"));
        out["name"].push_back(names[i].text());
    }
    out["framedownloadtype"] = integersOf(lists[1]);
    out["framedownloadno"] = integersOf(lists[2]);
    out["thumb120"] = textsOf(lists[3]);
    static const std::vector<std::pair<const char*, const char*>> kAttributes = {
        {"texttype", "type"},
        {"textsize", "size"},
        {"textfont", "font"},
        {"textcolor", "color"},
        {"textx", "x"},
        {"texty", "y"},
        {"textw", "w"},
        {"texth", "h"},
        {"textdefaultpic", "default_pic"},
        {"textlines", "lines"},
        {"textlinenum", "line_num"},
        {"textbtype", "btype"},
        {"textbgcolor", "bg_color"},
        {"textsystemfontsize", "systemfont_size"}};
    const Nodes& textsElements = lists[4];
    const Nodes& texts = lists[5];
    const Nodes& thumbs = lists[6];
    for (std::size_t k = 0; k < thumbs.size(); ++k) {
        std::string thumb = thumbs[k].text();
        out["thumb"].push_back(thumb);
        J table = J::object();
        if (3 * k + 3 <= texts.size()) table["0"] = textGroup(texts, k, kAttributes);
        table["textstype"] = J::array({attributeAt(textsElements, k, "type")});
        out["texts"][thumb] = std::move(table);
    }
    out["bgcolor"] = textsOf(lists[7]);
    out["rec"] = runsOf(lists[8], 5);
    return out;
}

namespace {

// What the frames reader keeps of a frame once the reader has moved past it.
struct PhotoFrame {
    std::optional<std::string> mark;
    std::string id, tjId;
    // A festival frame's text table, built from its own text layout.
    std::optional<J> table;
};

J festivalTable(const ServiceXmlNode& frame) {
    static const std::vector<std::pair<const char*, const char*>> kAttributes = {
        {"texttype", "type"}, {"textsize", "size"}, {"textfont", "font"}, {"textcolor", "color"},
        {"textx", "x"},       {"texty", "y"},       {"textw", "w"},       {"texth", "h"}};
    auto layout = childLists({frame}, {"texts/text", "texts"});
    const Nodes& own = layout[0];
    J table = J::object();
    for (std::size_t g = 0; 3 * g + 3 <= own.size(); ++g) {
        J group = textGroup(own, g, kAttributes);
        if (3 * g + 2 >= 9) {
            J positions = J::array();
            for (std::size_t e = 3 * g; e < 3 * g + 3; ++e) {
                if (e < 9) continue;
                std::string pos = own[e].attribute("pos").value_or("");
                fnd::log::debug("pos %@", pos);
                positions.push_back(pos);
            }
            group["textpos"] = std::move(positions);
        }
        table[std::to_string(g)] = std::move(group);
    }
    J types = J::array();
    for (const auto& t : layout[1])
        types.push_back(t.attribute("type").value_or(""));
    table["textstype"] = std::move(types);
    return table;
}

}  // namespace

std::optional<J> HttpOperator::translateFramesXML_check_type_droskFestivalFrame(
    const std::string& url, bool, bool longFrames, bool festival) {
    Fetched f = fetchCatalogue(url, kXmlFramesRule);
    if (f.kind == Fetched::Kind::BadStatus && f.timedOut) return J::object();
    if (f.kind != Fetched::Kind::Ok) return std::nullopt;
    const bool isLong = longFrames || festival;
    J out = CatalogueJson::withKeys({"frameID", "tj_id", "name", "thumb", "size"}, {"texts"});
    if (isLong) out["long"] = J::array();
    std::vector<PhotoFrame> frames;
    ServiceXmlFrames::Reading reading;
    reading.each = [&](const ServiceXmlNode& frame, std::size_t, const ServiceXmlFrames::Lists&) {
        PhotoFrame& p = frames.emplace_back();
        if (isLong) p.mark = frame.attribute("long");
        p.id = frame.attribute("id").value_or("");
        p.tjId = frame.attribute("tj_id").value_or("");
        if (festival && p.mark == std::optional<std::string>("3")) p.table = festivalTable(frame);
    };
    reading.restart = [&] { frames.clear(); };
    auto lists =
        readAndRelease(f, {"name", "type", "thumb_120", "no", "thumb", "size", "res/pic"}, reading);
    const auto& names = lists[0];
    const std::size_t n = names.size();
    for (std::size_t i = 0; i < n; ++i) {
        PhotoFrame* p = i < frames.size() ? &frames[i] : nullptr;
        if (isLong) {
            auto mark = p ? p->mark : std::nullopt;
            if (!mark) fnd::log::debug("longNUM 为空！！！");
            out["long"].push_back(mark.value_or(""));
        }
        out["frameID"].push_back(p ? std::move(p->id) : std::string());
        out["tj_id"].push_back(p ? std::move(p->tjId) : std::string());
        out["name"].push_back(names[i]);
    }
    out["framedownloadtype"] = integersOf(lists[1]);
    out["thumb120"] = textsOf(lists[2]);
    out["framedownloadno"] = integersOf(lists[3]);
    const auto& thumbs = lists[4];
    Members texts;
    for (std::size_t k = 0; k < n; ++k) {
        std::string thumb = textAt(thumbs, k);
        out["thumb"].push_back(thumb);
        // Each festival frame keeps its own table, built from its own text layout.
        if (k < frames.size() && frames[k].table)
            texts.set(std::move(thumb), std::move(*frames[k].table));
    }
    texts.into(out["texts"]);
    const auto& sizes = lists[5];
    for (std::size_t i = 0; i < n && i < sizes.size(); ++i)
        out["size"].push_back(sizes[i]);
    out["rec"] = runsOf(lists[6], isLong ? 9 : 5);
    fnd::log::debug("rec已加进dict");
    return out;
}

}  // namespace zorvan
