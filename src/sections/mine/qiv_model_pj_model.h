#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "fnd/object.h"

namespace zorvan {

// What the evaluations model tells its screen; every method is optional.
class qiv_model_pj_data_delegate {
  public:
    virtual ~qiv_model_pj_data_delegate() = default;
    // A page arrived; `end` when it did not hold a full page, so there is no next one.
    virtual void fetch_pj_new_data_success(bool /*end*/) {}
    virtual void fetch_pj_new_data_start() {}
    virtual void fetch_pj_new_data_end_fail() {}
    virtual void fetch_network_disable() {}
};

// The evaluations of one user, fetched ten at a time. Each fetch runs its synchronous request
// on a serial queue of its own and applies the answer on the main queue; the queued work keeps
// the model alive until it has reported. Main thread, apart from that request.
class qiv_model_pj_model : public fnd::Object {
  public:
    static constexpr int kPageSize = 10;

    void init_with_id(const std::string& userId);
    static std::shared_ptr<qiv_model_pj_model> create(const std::string& userId);

    // Asks for the next page unless one is on its way. Offline (checked only while a delegate
    // is there to hear it) it tells the delegate and asks nothing.
    void fetch_more_data();
    int fetch_model_pj_count() const;
    // The record at the index, nullopt past the end.
    std::optional<nlohmann::json> fetct_model_info_at_index(int index) const;

    void setModel_delegate(std::weak_ptr<qiv_model_pj_data_delegate> delegate) {
        model_delegate_ = std::move(delegate);
    }
    const std::string& pjId() const { return pj_id_; }
    int currentPage() const { return current_page_; }
    bool _is_fetcting() const { return is_fetching_; }

  private:
    void finishFetch(const std::optional<nlohmann::json>& page);
    template <class F>
    void tell(F&& call);

    std::string pj_id_;
    int current_page_ = 0;
    bool is_fetching_ = false;
    nlohmann::json model_pj_array_ = nlohmann::json::array();
    std::weak_ptr<qiv_model_pj_data_delegate> model_delegate_;
};

}  // namespace zorvan
