#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/defaults_keys.h"
#include "base/notification_names.h"
#include "fnd/object.h"
#include "service/GRAdRequestObject.h"
#include "service/qiv_hot_req.h"

namespace zorvan {

// The home screen's view of its model: told once per answer and once per failure.
class qiv_hot_data_change_delegate {
  public:
    virtual ~qiv_hot_data_change_delegate() = default;
    virtual void qiv_hot_data_change() {}
    virtual void qiv_hot_data_fail() {}
};

// The home tiles (keys 1000-1005) and the city's advertisements. Shows the archived answers at
// once and replaces them with fresh ones from two requests. Main thread only.
class qiv_hot_tag_model : public fnd::Object, public qiv_hot_req_delegate {
  public:
    using Ads = std::vector<std::shared_ptr<GRAdRequestObject>>;

    static constexpr int kFirstKey = 1000;
    static constexpr int kTileCount = 6;
    static constexpr int kTileTag = 10;
    static constexpr int kAdTag = 11;
    static constexpr const char* kTopPath = "/mobile_app/event/get_hot_top.php";
    static constexpr const char* kAdPath = "/mobile_app/event/get_hot_ad.php";
    static constexpr const char* kLoginNotification = notification_names::kLoginSuccessNotify;
    static constexpr const char* kCityKey = defaults_keys::kHotCity;
    static constexpr const char* kModelMid = "122PT02002";
    // Entries of the info dictionary and of each tile dictionary.
    static constexpr const char* kRole = "QIV_ROLE";
    static constexpr const char* kMid = "QIV_HOT_MID";
    static constexpr const char* kWord = "WORD_KEY";
    static constexpr const char* kBgColor = "BG_COLOR_KEY";
    static constexpr const char* kTextColor = "HOT_TEXT_COLOR_KEY";
    static constexpr const char* kBgOverColor = "BG_OVER_COLOR_KEY";
    static constexpr const char* kUrl = "HOT_URL";
    static constexpr const char* kIcon = "IMG_URL_KEY";
    static constexpr const char* kDmid = "QIV_HOT_DMID";
    static constexpr const char* kRecomNum = "RECOM_NUM";

    ~qiv_hot_tag_model() override;

    void init();
    void init_data();
    void syn_info_data(const nlohmann::json& info);
    void syn_ad_data(const Ads& ads);

    void start_refresh_data();
    void refresh_data();
    void force_change_data();

    std::string get_city() const;
    const Ads& get_ad_array() const { return ad_array_; }
    // Tile dictionaries under "1000".."1005", plus kRole and kMid.
    const nlohmann::json& get_info_dic() const { return info_dic_; }
    std::optional<std::string> get_event_url_by_idx(long idx) const;
    std::optional<std::string> get_url_by_key(int key) const;
    std::optional<std::string> get_dmid_by_key(int key) const;
    std::string get_mid() const;
    // Whether the last tile answer was for a model.
    bool isModel() const;

    std::weak_ptr<qiv_hot_data_change_delegate> data_delegate() const { return delegate_; }
    void setData_delegate(std::weak_ptr<qiv_hot_data_change_delegate> value) {
        delegate_ = std::move(value);
    }
    // The folder the archives live in.
    static std::string archiveFolder();

    void qiv_hot_req_success_with_data_with_tag(const nlohmann::json& answer, int tag) override;
    void qiv_hot_req_fail_with_tag(int tag) override;

  private:
    std::optional<std::string> tileEntry(int key, const char* entry) const;
    void takeTiles(const nlohmann::json& answer);
    void takeAds(const nlohmann::json& answer);
    void prepare(std::shared_ptr<qiv_hot_req>& req, const char* path, int tag);

    Ads ad_array_;
    nlohmann::json info_dic_ = nlohmann::json::object();
    std::shared_ptr<qiv_hot_req> req_;
    std::shared_ptr<qiv_hot_req> ad_req_;
    std::weak_ptr<qiv_hot_data_change_delegate> delegate_;
};

}  // namespace zorvan
