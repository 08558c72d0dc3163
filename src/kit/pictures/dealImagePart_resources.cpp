// Pictures and sounds looked up by name, and the table of service ids of pictures.
#include <mutex>

#include "fnd/bundle.h"
#include "fnd/file.h"
#include "fnd/log.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "fnd/user_defaults.h"
#include "kit/general_deal_fun.h"
#include "kit/picture_tools.h"
#include "kit/pictures/dealImagePart.h"

namespace zorvan {

namespace {

// The support folder's file of that name, "" for a name that is not a plain file name.
std::string supportPath(const std::string& name) {
    return picture_tools::storedPath(dealImagePart::kSupportFolder, name);
}

// Looks at the bundle root first, then under "images".
std::optional<std::string> bundlePath(const std::string& name) {
    if (!fnd::file::isSafeName(name)) return std::nullopt;
    if (auto path = fnd::Bundle::main().pathForResource(name)) return path;
    return fnd::Bundle::main().pathForResource(fnd::file::join("images", name));
}

// An unsafe name gives an empty support path and so counts as missing. Otherwise the support
// folder is checked before the bundle.
bool existsOnce(const std::string& name) {
    std::string path = supportPath(name);
    return !path.empty() && (fnd::file::exists(path) || bundlePath(name));
}

// A copy in the support folder wins over the bundle's copy of the same name.
std::optional<std::string> bytesOnce(const std::string& name) {
    std::string path = supportPath(name);
    if (path.empty()) return std::nullopt;
    if (fnd::file::exists(path)) return fnd::file::read(path);
    if (auto inBundle = bundlePath(name)) return fnd::file::read(*inBundle);
    return std::nullopt;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The id table file is read, changed and written back whole; one writer at a time.
std::mutex& idTableLock() {
    static std::mutex lock;
    return lock;
}

std::string idTablePath() {
    return supportPath(dealImagePart::kIdFile);
}

nlohmann::json readIdTable() {
    auto table = fnd::plist::unarchive(idTablePath());
    return table && table->is_object() ? *table : nlohmann::json::object();
}

}  // namespace

// Asks existsOnce about the name through picture_tools::withEitherEnding.
bool dealImagePart::_is_file_exist(const std::string& name) {
    return picture_tools::withEitherEnding(name, existsOnce);
}

gfx::ImagePtr dealImagePart::get_img_by_key(const std::string& name) {
    return general_deal_fun::get_img_by_key(name);
}

// Tries the name as given first. If that fails and the name ends in "jpg" or "png", its last three
// letters are swapped for "mp3", so "rain.jpg" becomes "rain.mp3". Only the last three letters are
// checked, so "abcjpg" becomes "abcmp3".
std::optional<std::string> dealImagePart::get_mp3_by_key(const std::string& name) {
    if (!fnd::file::isSafeName(name)) return std::nullopt;
    if (auto bytes = bytesOnce(name)) return bytes;
    if (!endsWith(name, "jpg") && !endsWith(name, "png")) return std::nullopt;
    return bytesOnce(name.substr(0, name.size() - 3) + "mp3");
}

// Lookups run in order and the first picture found wins. First the name itself from the support
// folder or bundle. Then its swapped-ending twin, as a support file and then through imageNamed.
// Last, the name's bytes inside the "template_pic" dictionary of the archived "big_<templateName>"
// file.
gfx::ImagePtr dealImagePart::template_get_img_with_template_name_with_img_name(
    const std::string& templateName, const std::optional<std::string>& name) {
    if (!name || !fnd::file::isSafeName(*name)) return nullptr;
    auto decodedFile = [](const std::string& n) -> gfx::ImagePtr {
        auto bytes = bytesOnce(n);
        return bytes ? gfx::Image::decode(*bytes) : nullptr;
    };
    if (auto picture = decodedFile(*name)) return picture;
    std::string twin = picture_tools::swappedEnding(*name);
    if (!twin.empty()) {
        std::string path = supportPath(twin);
        if (auto picture = gfx::Image::fromFile(path)) return picture;
        if (auto picture = imageNamed(twin)) return picture;
    }
    // The prefixed name is checked on its own because prefixing can change whether a name is safe.
    if (!fnd::file::isSafeName("big_" + templateName)) return nullptr;
    std::string archivePath = supportPath("big_" + templateName);
    if (!fnd::file::exists(archivePath)) return nullptr;
    auto archived = fnd::plist::unarchive(archivePath);
    if (!archived || !archived->is_object()) {
        fnd::log::warn("get_template_img_error :%@", archivePath);
        return nullptr;
    }
    auto pictures = archived->find("template_pic");
    if (pictures == archived->end() || !pictures->is_object()) return nullptr;
    auto entry = pictures->find(*name);
    if (entry == pictures->end() || !entry->is_binary()) return nullptr;
    const auto& bytes = entry->get_binary();
    return gfx::Image::decode(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// A decoration needs both its large and plain files.
bool dealImagePart::is_decorate_exist(const std::string& name) {
    return _is_file_exist("big_" + name) && _is_file_exist(name);
}

// A frame needs any one of its "34", "43" or "big_" variants.
bool dealImagePart::is_frame_exist(const std::string& name) {
    return _is_file_exist("34" + name) || _is_file_exist("43" + name) ||
           _is_file_exist("big_" + name);
}

// The two listed names always count. Any other name needs at least two of its "11", "34" and "43"
// variants.
bool dealImagePart::isMultipleFrame(const std::string& name) {
    if (name == "beauty_frameOfBlack960.jpg" || name == "beauty_frameOfWhite.jpg") return true;
    int found = 0;
    for (const char* prefix : {"11", "34", "43"})
        found += _is_file_exist(prefix + name) ? 1 : 0;
    return found >= 2;
}

// Looks only at the first preferred language. For example, "zh-Hans-CN" gives true, while "zh-TW"
// or an empty list gives false.
bool dealImagePart::return_is_zhHans() {
    auto languages = fnd::UserDefaults::standard().object("AppleLanguages");
    if (!languages.is_array() || languages.empty() || !languages[0].is_string()) return false;
    return languages[0].get<std::string>().rfind("zh-Han", 0) == 0;
}

// Merges ids into the kind's entry, with new values replacing existing keys. An entry that is
// missing or not an object is replaced outright. The whole read, change and write happens under
// the table lock, so two writers cannot lose each other's ids.
void dealImagePart::insert_id_for_key_with_infor(const std::string& kind,
                                                 const nlohmann::json& ids) {
    if (!ids.is_object()) return;
    std::string path = idTablePath();
    if (path.empty()) return;
    std::lock_guard<std::mutex> hold(idTableLock());
    nlohmann::json table = readIdTable();
    nlohmann::json& entry = table[kind];
    if (entry.is_object()) {
        entry.update(ids);
    } else {
        entry = ids;
    }
    // The support folder may not exist yet on first use.
    fnd::file::createDirectories(fnd::file::parent(path));
    if (!fnd::plist::archive(table, path)) fnd::log::warn("id table not written");
}

// Returns a copy taken under the lock, so later writers never change what the caller holds.
std::optional<nlohmann::json> dealImagePart::return_bs_id_to_img_dic_by_key(
    const std::string& kind) {
    std::lock_guard<std::mutex> hold(idTableLock());
    nlohmann::json table = readIdTable();
    auto entry = table.find(kind);
    if (entry == table.end()) return std::nullopt;
    return *entry;
}

// Reverse lookup from picture key to id, only for the "frame" kind. "00" means no match. With
// several ids for the same key, the first in the table's key order is returned.
std::string dealImagePart::return_bs_id_to_img_dic_by_key_with_img_key(
    const std::optional<std::string>& kind, const std::optional<std::string>& pictureKey) {
    const std::string none = "00";
    if (!kind || !pictureKey || *kind != "frame") return none;
    auto frames = return_bs_id_to_img_dic_by_key("frame");
    if (!frames || !frames->is_object()) return none;
    for (const auto& [id, key] : frames->items()) {
        if (key.is_string() && key.get<std::string>() == *pictureKey) return id;
    }
    return none;
}

// Follows a chain of lookups. It takes the third element of the cached activity list and the
// index-th activity in it. That activity's "cartoon_default" id is then looked up in the
// "decorate" id table. Any missing, wrongly typed or empty link gives nullopt.
std::optional<std::string> dealImagePart::return_bs_to_img_default_name(int index) {
    auto activities = fnd::plist::unarchive(fnd::Sandbox::cachesPath("activity.rtf"));
    if (!activities || !activities->is_array() || activities->size() < 3) return std::nullopt;
    const nlohmann::json& list = (*activities)[2];
    if (!list.is_array() || index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        return std::nullopt;
    }
    const nlohmann::json& activity = list[static_cast<std::size_t>(index)];
    if (!activity.is_object()) return std::nullopt;
    auto id = activity.find("cartoon_default");
    if (id == activity.end() || !id->is_string() || id->get<std::string>().empty()) {
        return std::nullopt;
    }
    auto decorations = return_bs_id_to_img_dic_by_key("decorate");
    if (!decorations || !decorations->is_object()) return std::nullopt;
    auto key = decorations->find(id->get<std::string>());
    if (key == decorations->end() || !key->is_string() || key->get<std::string>().empty()) {
        return std::nullopt;
    }
    return key->get<std::string>();
}

}  // namespace zorvan
