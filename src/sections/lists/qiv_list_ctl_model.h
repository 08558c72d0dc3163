#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fnd/object.h"

namespace net {
struct Response;
}  // namespace net

namespace zorvan {

// What the event list screen hears from its model; both optional.
class qiv_list_data_change_delegate {
  public:
    virtual ~qiv_list_data_change_delegate() = default;
    virtual void qiv_list_data_change() {}
    virtual void qiv_list_data_fail() {}
};

// The model of the event lists (the list section and the three-person shoot list): three
// filter choices, an optional keyword, the rows fetched so far in pages of ten, and the list's
// statistics mid. The first unfiltered page of each kind (with or without a keyword) is kept in
// Documents so that a list opens with content. Main thread only.
class qiv_list_ctl_model : public fnd::Object {
  public:
    static constexpr const char* kAll = "全部";
    static constexpr const char* kDataKey = "QIV_DATA_KEY";
    static constexpr const char* kMidKey = "QIV_LIST_MID_KEY";
    static constexpr const char* kListFile = "QIV_NEW_LIST_FILE";
    static constexpr const char* kKeywordListFile = "QIV_NEW_LIST_3P_FILE";
    static constexpr const char* kPath = "/mobile_app/event/get_waipai_list.php";
    static constexpr int kPageSize = 10;

    ~qiv_list_ctl_model() override;

    void init_with_qiv_id(const std::optional<std::string>& qivId);
    void init_with_qiv_id_keyword(const std::optional<std::string>& qivId,
                                  const std::optional<std::string>& keyword);
    static std::shared_ptr<qiv_list_ctl_model> create(const std::optional<std::string>& qivId,
                                                      const std::optional<std::string>& keyword);

    const std::string& get_time() const { return time_; }
    const std::string& get_money() const { return money_; }
    const std::string& get_start() const { return start_; }
    const std::vector<std::string>& get_time_choice() const { return time_array_; }
    const std::vector<std::string>& get_money_choice() const { return money_array_; }
    const std::vector<std::string>& get_start_choice() const { return start_array_; }
    void change_time(const std::string& label);
    void change_money(const std::string& label);
    void change_start(const std::string& label);

    const nlohmann::json& get_list_data() const { return active_array_; }
    int get_list_count() const { return static_cast<int>(active_array_.size()); }
    // The row, or nullopt when the index is out of range.
    std::optional<nlohmann::json> get_list_data_by_idx(int index) const;
    bool can_fetch() const { return can_fetch_; }
    const std::string& get_mid() const { return mid_; }
    int current_idx() const { return current_idx_; }
    const std::optional<std::string>& keyword_query() const { return keyword_query_; }

    void start_refresh_data();
    void refresh_data();
    void reset_data_and_refresh();
    void free_asi_req();
    // Archives the first page to the file of the model's kind; nil writes nothing.
    void syn_info_data(const std::optional<nlohmann::json>& info);

    // The value sent for a filter label ("" for "全部" and unknown labels).
    static std::string valueForLabel(const std::string& label);
    // Where the first page of a kind is kept.
    static std::string cacheFolder();
    static std::string cachePath(bool keyword);
    // Whether a first page of that kind was archived since the newest model was created.
    static bool firstPageSaved(bool keyword);

    void setList_delegate(std::weak_ptr<qiv_list_data_change_delegate> delegate) {
        list_delegate_ = std::move(delegate);
    }

  private:
    void readCache(const char* file);
    void handleResponse(const net::Response& response);
    void resetPaging();
    void tellChange();
    void tellFail();

    std::string qiv_id_;
    std::string time_;
    std::string money_;
    std::string start_;
    std::optional<std::string> keyword_query_;
    std::vector<std::string> time_array_;
    std::vector<std::string> money_array_;
    std::vector<std::string> start_array_;
    nlohmann::json active_array_ = nlohmann::json::array();
    int current_idx_ = 0;
    bool can_fetch_ = true;
    std::string mid_;
    std::optional<std::uint64_t> req_;
    std::uint64_t generation_ = 0;
    std::weak_ptr<qiv_list_data_change_delegate> list_delegate_;
};

}  // namespace zorvan
