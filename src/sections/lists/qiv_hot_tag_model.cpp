/*
 * Keeps the home content: tiles and page values in info_dic_ and carousel ads in ad_array_. Both
 * are read from plist archives under the documents folder at init and rewritten after each answer.
 * refresh_data sends two requests, tiles and ads, that answer separately with their tags. Each
 * success updates its part and reports a change, and each failure reports a failure, so one
 * refresh can report twice. A login notification also starts a refresh.
 */
#include "sections/lists/qiv_hot_tag_model.h"

#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/notification_center.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "service/net_word_img_down_load.h"
#include "service/net_work_fun.h"
#include "service/service_host.h"

namespace zorvan {

namespace {

// File names inside archiveFolder.
constexpr const char* kHotInfoFile = "HOT_FILE_PATH";
constexpr const char* kHotAdFile = "AD_FILE_PATH";

// A tile item's member as text; absent members give no entry, null gives "".
void copyTileText(const nlohmann::json& item, const char* member, nlohmann::json& tile,
                  const char* entry) {
    if (item.is_object() && item.contains(member)) tile[entry] = fnd::json::textValue(item[member]);
}

}  // namespace

qiv_hot_tag_model::~qiv_hot_tag_model() {
    // Removes the login observer added in init, then frees whichever requests were made.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (req_) req_->free_asi_req();
    if (ad_req_) ad_req_->free_asi_req();
}

std::string qiv_hot_tag_model::archiveFolder() {
    return fnd::Sandbox::documentsPath("near_collision_doc_support_dir") + "/QIV_HOT_TAG_DIR";
}

void qiv_hot_tag_model::init() {
    init_data();
    fnd::NotificationCenter::defaultCenter().observe(self<qiv_hot_tag_model>(), kLoginNotification,
                                                     &qiv_hot_tag_model::force_change_data);
}

void qiv_hot_tag_model::init_data() {
    const auto folder = archiveFolder();
    if (!fnd::file::isDirectory(folder)) {
        fnd::file::createDirectories(folder);
        // First run: the folder is new and has nothing to read, so the content starts empty.
        return;
    }
    if (auto ads = fnd::plist::unarchive(folder + "/" + kHotAdFile); ads && ads->is_array()) {
        for (const auto& fields : *ads)
            if (auto ad = GRAdRequestObject::decode(fields)) ad_array_.push_back(ad);
    }
    if (auto info = fnd::plist::unarchive(folder + "/" + kHotInfoFile); info && info->is_object())
        info_dic_.update(*info);
}

void qiv_hot_tag_model::syn_info_data(const nlohmann::json& info) {
    if (info.is_null()) return;
    fnd::plist::archive(info, archiveFolder() + "/" + kHotInfoFile);
}

void qiv_hot_tag_model::syn_ad_data(const Ads& ads) {
    auto list = nlohmann::json::array();
    for (const auto& ad : ads)
        if (ad) list.push_back(ad->encode());
    fnd::plist::archive(list, archiveFolder() + "/" + kHotAdFile);
}

void qiv_hot_tag_model::start_refresh_data() {
    refresh_data();
}

void qiv_hot_tag_model::prepare(std::shared_ptr<qiv_hot_req>& req, const char* path, int tag) {
    // The envelope is read on every refresh; with none, it is the empty string.
    auto envelope = net_word_img_down_load::get_post_cover_data().value_or("");
    if (req) {
        // An existing request is reused with the new envelope instead of being rebuilt.
        req->set_req_data(std::move(envelope));
        return;
    }
    req = fnd::make<qiv_hot_req>();
    // Built once per slot, with a weak reference back to the model and the tag that its answers
    // carry.
    req->init_with_req_url_data_with_delegate_tag(service_host::url(service_host::Role::Api, path),
                                                  std::move(envelope),
                                                  weakSelf<qiv_hot_tag_model>(), tag);
}

void qiv_hot_tag_model::refresh_data() {
    // Both requests are prepared before either starts.
    prepare(req_, kTopPath, kTileTag);
    prepare(ad_req_, kAdPath, kAdTag);
    req_->refresh_data();
    ad_req_->refresh_data();
}

void qiv_hot_tag_model::force_change_data() {
    refresh_data();
}

std::string qiv_hot_tag_model::get_city() const {
    auto city = net_work_fun::net_fun_instance()->get_obj_from_set_key(kCityKey);
    if (city.is_string()) return city.get<std::string>();
    // The default name when no city is stored or the stored value is not text.
    return "广州";
}

std::optional<std::string> qiv_hot_tag_model::get_event_url_by_idx(long idx) const {
    // A negative index, an index past the end or a null slot gives no address.
    if (idx < 0 || static_cast<std::size_t>(idx) >= ad_array_.size() || !ad_array_[idx])
        return std::nullopt;
    return ad_array_[idx]->adUrlStr();
}

std::optional<std::string> qiv_hot_tag_model::tileEntry(int key, const char* entry) const {
    auto tile = info_dic_.find(std::to_string(key));
    // A missing tile, a tile that is not an object or an entry that is not text gives nothing.
    if (tile == info_dic_.end() || !tile->is_object()) return std::nullopt;
    auto value = tile->find(entry);
    if (value == tile->end() || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

std::optional<std::string> qiv_hot_tag_model::get_url_by_key(int key) const {
    return tileEntry(key, kUrl);
}

std::optional<std::string> qiv_hot_tag_model::get_dmid_by_key(int key) const {
    return tileEntry(key, kDmid);
}

std::string qiv_hot_tag_model::get_mid() const {
    auto mid = info_dic_.find(kMid);
    return mid != info_dic_.end() && mid->is_string() ? mid->get<std::string>() : "";
}

bool qiv_hot_tag_model::isModel() const {
    // Only role 1 counts here; the controller's own test treats any non-zero role as the model
    // role.
    return fnd::json::intValue(info_dic_, kRole) == 1;
}

void qiv_hot_tag_model::takeTiles(const nlohmann::json& answer) {
    const auto& data = fnd::json::member(answer, "data");
    const auto& layout = fnd::json::member(data, "layout");
    if (layout.is_array()) {
        int k = 0;
        for (const auto& item : layout) {
            // At most kTileCount items are taken; later ones are ignored.
            if (k == kTileCount) break;
            // Items that are not objects still store an empty tile under their key.
            auto tile = nlohmann::json::object();
            copyTileText(item, "text", tile, kWord);
            copyTileText(item, "bg_col", tile, kBgColor);
            copyTileText(item, "text_col", tile, kTextColor);
            copyTileText(item, "bg_col_over", tile, kBgOverColor);
            copyTileText(item, "url", tile, kUrl);
            copyTileText(item, "icon", tile, kIcon);
            copyTileText(item, "dmid", tile, kDmid);
            copyTileText(item, "recom_num", tile, kRecomNum);
            // Keys are never cleared, so if an answer has 3 items after an earlier one had more,
            // the first three keys are replaced and the higher ones keep their old tiles.
            info_dic_[std::to_string(kFirstKey + k)] = std::move(tile);
            ++k;
        }
    }
    // The role is reset on every answer and becomes 1 only when mid equals kModelMid; without a
    // mid, the old kMid entry stays.
    info_dic_[kRole] = 0;
    if (data.is_object() && data.contains("mid")) {
        auto mid = fnd::json::textValue(data["mid"]);
        if (mid == kModelMid) info_dic_[kRole] = 1;
        info_dic_[kMid] = mid;
    }
    // The whole merged dictionary is archived, old entries included.
    syn_info_data(info_dic_);
}

void qiv_hot_tag_model::takeAds(const nlohmann::json& answer) {
    // Ads are replaced outright; an answer with no list leaves none.
    ad_array_.clear();
    const auto& list = fnd::json::member(fnd::json::member(answer, "data"), "list");
    if (list.is_array()) {
        for (const auto& item : list) {
            auto ad = fnd::make<GRAdRequestObject>();
            ad->setAdImageStr(fnd::json::text(item, "ad_img"));
            ad->setAdUrlStr(fnd::json::text(item, "ad_url"));
            ad_array_.push_back(std::move(ad));
        }
    }
    syn_ad_data(ad_array_);
}

void qiv_hot_tag_model::qiv_hot_req_success_with_data_with_tag(const nlohmann::json& answer,
                                                               int tag) {
    if (tag == kTileTag) takeTiles(answer);
    if (tag == kAdTag) takeAds(answer);
    // The change is reported after either tag, and also for a tag that matches neither.
    fnd::withDelegate(delegate_, [](auto& d) { d.qiv_hot_data_change(); });
}

void qiv_hot_tag_model::qiv_hot_req_fail_with_tag(int) {
    fnd::withDelegate(delegate_, [](auto& d) { d.qiv_hot_data_fail(); });
}

}  // namespace zorvan
