// The XML frame and decoration catalogues, walked with XPath.
#include <set>

#include "base/upload/uploadlib/httpoperator/CatalogueJson.h"
#include "base/upload/uploadlib/httpoperator/HttpOperator.h"
#include "base/upload/uploadlib/httpoperator/ServiceXmlDocument.h"
#include "fnd/json.h"
#include "fnd/log.h"
#include "fnd/str.h"

namespace zorvan {

namespace {

using J = nlohmann::json;
using Nodes = std::vector<ServiceXmlNode>;

constexpr HttpOperator::FetchRule kXmlFramesRule{15, true, false};

// The text of node i of a list, or of one of its attributes; "" past the list's end or when the
// attribute is missing, so no walk reads past a node list.
std::string textAt(const Nodes& nodes, std::size_t i) {
    return i < nodes.size() ? nodes[i].text() : std::string();
}

std::string attributeAt(const Nodes& nodes, std::size_t i, const char* name) {
    return i < nodes.size() ? nodes[i].attribute(name).value_or("") : std::string();
}

J textsOf(const Nodes& nodes) {
    J out = J::array();
    for (const auto& n : nodes)
        out.push_back(n.text());
    return out;
}

J integersOf(const Nodes& nodes) {
    J out = J::array();
    for (const auto& n : nodes)
        out.push_back(fnd::str::intValue(n.text()));
    return out;
}

// Pictures in runs of `length`, run K under the number K; an incomplete last run is dropped.
J runsOf(const Nodes& pictures, std::size_t length) {
    J out = J::object();
    for (std::size_t k = 0; (k + 1) * length <= pictures.size(); ++k) {
        J run = J::array();
        for (std::size_t i = k * length; i < (k + 1) * length; ++i)
            run.push_back(pictures[i].text());
        out[std::to_string(k)] = run;
    }
    return out;
}

// The three operation tables of the decorations reader.
struct OperationTables {
    J compose = J::object(), cut = J::object(), touming = J::object();
};

// One resource group of a decorations frame.
void readGroup(const ServiceXmlNode& frame, int group, const std::string& thumb, J& out,
               OperationTables& tables) {
    std::string g = std::to_string(group);
    Nodes pics = frame.query(group == 0 ? "res/pic" : "res" + g + "/pic");
    J names = J::array(), types = J::array();
    for (const auto& pic : pics) {
        int type = fnd::str::intValue(pic.attribute("type").value_or(""));
        names.push_back(pic.text());
        types.push_back(type);
        std::string key = "res" + g + "_" + std::to_string(type) + thumb;
        tables.compose[key] = fnd::str::intValue(pic.attribute("compose_operation").value_or(""));
        tables.cut[key] = fnd::str::intValue(pic.attribute("cut_operation").value_or(""));
        tables.touming[key] = fnd::str::intValue(pic.attribute("tp").value_or(""));
    }
    out[thumb + "_res" + g] = names;
    out[thumb + "_res" + g + "_pic_type"] = types;
}

}  // namespace

std::optional<J> HttpOperator::translateDecorateXML(const std::string& url) {
    FetchRule rule = kXmlFramesRule;
    rule.offSetsText = true;
    Fetched f = fetchCatalogue(url, rule);
    if (f.kind != Fetched::Kind::Ok) return std::nullopt;
    ServiceXmlDocument doc = ServiceXmlDocument::parse(f.response.body);
    J out = CatalogueJson::withKeys(
        {"decorate_id", "decorate_tj_id", "decorate_name", "decorate_thumb", "decorate_type",
         "decorate_no", "decorate_thumb_120", "decorate_size", "decorate_res_count"},
        {"decorate_compose", "decorate_cut", "decorate_touming"});
    Nodes names = doc.query("//frames/frame/name");
    Nodes frames = doc.query("//frames/frame");
    for (std::size_t i = 0; i < names.size() && i < frames.size(); ++i) {
        out["decorate_id"].push_back(attributeAt(frames, i, "id"));
        out["decorate_tj_id"].push_back(attributeAt(frames, i, "tj_id"));
        out["decorate_name"].push_back(names[i].text());
    }
    Nodes thumbs = doc.query("//frames/frame/thumb");
    Nodes counts = doc.query("//frames/frame/res_count");
    out["decorate_thumb"] = textsOf(thumbs);
    out["decorate_type"] = textsOf(doc.query("//frames/frame/type"));
    out["decorate_no"] = textsOf(doc.query("//frames/frame/no"));
    out["decorate_thumb_120"] = textsOf(doc.query("//frames/frame/thumb_120"));
    out["decorate_size"] = integersOf(doc.query("//frames/frame/size"));
    out["decorate_res_count"] = integersOf(counts);
    OperationTables tables;
    for (std::size_t o = 0; o < frames.size(); ++o) {
        std::string thumb = textAt(thumbs, o);
        int count = fnd::str::intValue(textAt(counts, o));
        readGroup(frames[o], 0, thumb, out, tables);
        // A frame cannot hold more groups than it has child elements.
        if (count > 1) {
            int children = static_cast<int>(frames[o].childElementCount());
            for (int x = 1; x < count && x <= children; ++x)
                readGroup(frames[o], x, thumb, out, tables);
        }
    }
    out["decorate_compose"] = std::move(tables.compose);
    out["decorate_cut"] = std::move(tables.cut);
    out["decorate_touming"] = std::move(tables.touming);
    fnd::log::debug("decorate : %@", out.size());
    return out;
}

std::optional<J> HttpOperator::translate_beauty_decorate_class_not_check(const std::string& url) {
    Fetched f = fetchCatalogue(url, {5, false, true});
    if (f.kind != Fetched::Kind::Ok) return std::nullopt;
    ServiceXmlDocument doc = ServiceXmlDocument::parse(f.response.body);
    J out = CatalogueJson::withKeys({"decorate_tjid", "decorate_thumb", "decorate_big_thumb",
                                     "decorate_pic", "decorate_no", "decorate_type"});
    Nodes frames = doc.query("//frames/frame");
    Nodes thumbs = doc.query("//frames/frame/thumb");
    Nodes bigThumbs = doc.query("//frames/frame/thumb_120");
    Nodes nos = doc.query("//frames/frame/no");
    Nodes pics = doc.query("//frames/frame/res/pic");
    Nodes types = doc.query("//frames/frame/type");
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
        group[key] = values;
    }
    return group;
}

}  // namespace

std::optional<J> HttpOperator::velnorTranslateFestivalFramesXML_check(const std::string& url,
                                                                      bool) {
    Fetched f = fetchCatalogue(url, kXmlFramesRule);
    if (f.kind != Fetched::Kind::Ok) return std::nullopt;
    ServiceXmlDocument doc = ServiceXmlDocument::parse(f.response.body);
    J out = CatalogueJson::withKeys({"tj_id", "frameID", "name", "thumb"}, {"texts"});
    Nodes names = doc.query("//frames/frame/name");
    Nodes frames = doc.query("//frames/frame");
    for (std::size_t i = 0; i < names.size(); ++i) {
        out["frameID"].push_back(attributeAt(frames, i, "id"));
        out["tj_id"].push_back(attributeAt(frames, i, "tj_id"));
        out["name"].push_back(names[i].text());
    }
    out["framedownloadtype"] = integersOf(doc.query("//frames/frame/type"));
    out["framedownloadno"] = integersOf(doc.query("//frames/frame/no"));
    out["thumb120"] = textsOf(doc.query("//frames/frame/thumb_120"));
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
    Nodes textsElements = doc.query("//frames/frame/texts");
    Nodes texts = doc.query("//frames/frame/texts/text");
    Nodes thumbs = doc.query("//frames/frame/thumb");
    for (std::size_t k = 0; k < thumbs.size(); ++k) {
        std::string thumb = thumbs[k].text();
        out["thumb"].push_back(thumb);
        J table = J::object();
        if (3 * k + 3 <= texts.size()) table["0"] = textGroup(texts, k, kAttributes);
        table["textstype"] = J::array({attributeAt(textsElements, k, "type")});
        out["texts"][thumb] = table;
    }
    out["bgcolor"] = textsOf(doc.query("//frames/frame/bkcolor"));
    out["rec"] = runsOf(doc.query("//frames/frame/res/pic"), 5);
    return out;
}

std::optional<J> HttpOperator::translateFramesXML_check_type_droskFestivalFrame(
    const std::string& url, bool, bool longFrames, bool festival) {
    Fetched f = fetchCatalogue(url, kXmlFramesRule);
    if (f.kind == Fetched::Kind::BadStatus && f.timedOut) return J::object();
    if (f.kind != Fetched::Kind::Ok) return std::nullopt;
    ServiceXmlDocument doc = ServiceXmlDocument::parse(f.response.body);
    const bool isLong = longFrames || festival;
    J out = CatalogueJson::withKeys({"frameID", "tj_id", "name", "thumb", "size"}, {"texts"});
    if (isLong) out["long"] = J::array();
    Nodes names = doc.query("//frames/frame/name");
    Nodes frames = doc.query("//frames/frame");
    const std::size_t n = names.size();
    std::set<std::size_t> festivalFrames;
    for (std::size_t i = 0; i < n; ++i) {
        if (isLong) {
            auto mark = i < frames.size() ? frames[i].attribute("long") : std::nullopt;
            if (!mark) fnd::log::debug("longNUM 为空！！！");
            out["long"].push_back(mark.value_or(""));
            if (mark == std::optional<std::string>("3")) festivalFrames.insert(i);
        }
        out["frameID"].push_back(attributeAt(frames, i, "id"));
        out["tj_id"].push_back(attributeAt(frames, i, "tj_id"));
        out["name"].push_back(names[i].text());
    }
    out["framedownloadtype"] = integersOf(doc.query("//frames/frame/type"));
    out["thumb120"] = textsOf(doc.query("//frames/frame/thumb_120"));
    out["framedownloadno"] = integersOf(doc.query("//frames/frame/no"));
    static const std::vector<std::pair<const char*, const char*>> kAttributes = {
        {"texttype", "type"}, {"textsize", "size"}, {"textfont", "font"}, {"textcolor", "color"},
        {"textx", "x"},       {"texty", "y"},       {"textw", "w"},       {"texth", "h"}};
    Nodes thumbs = doc.query("//frames/frame/thumb");
    for (std::size_t k = 0; k < n; ++k) {
        std::string thumb = textAt(thumbs, k);
        out["thumb"].push_back(thumb);
        if (!festival || !festivalFrames.count(k) || k >= frames.size()) continue;
        // Each festival frame keeps its own table, built from its own text layout.
        Nodes own = frames[k].query("texts/text");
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
                group["textpos"] = positions;
            }
            table[std::to_string(g)] = group;
        }
        J types = J::array();
        for (const auto& t : frames[k].query("texts"))
            types.push_back(t.attribute("type").value_or(""));
        table["textstype"] = types;
        out["texts"][thumb] = table;
    }
    Nodes sizes = doc.query("//frames/frame/size");
    for (std::size_t i = 0; i < n && i < sizes.size(); ++i)
        out["size"].push_back(sizes[i].text());
    out["rec"] = runsOf(doc.query("//frames/frame/res/pic"), isLong ? 9 : 5);
    fnd::log::debug("rec已加进dict");
    return out;
}

}  // namespace zorvan
