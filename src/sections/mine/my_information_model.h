#pragma once

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "fnd/object.h"

namespace fnd {
struct Notification;
}

namespace zorvan {

// What the own-user info model tells its owner; both optional.
class my_information_delegate {
  public:
    virtual ~my_information_delegate() = default;
    virtual void get_data_success() {}
    virtual void get_money_success_with_val(const std::string& /*money*/) {}
};

// The data half of the Mine page without a screen: the own-user info dictionary, the chat
// side's person record, the share card data, change detection of name, icon and city, and the
// wallet balance fetched on the global queue. Notifications about the signed-in user reread the
// data on the main queue; results reach the delegate on the main queue. The dictionaries may be
// read from any thread.
class my_information_model : public fnd::Object {
  public:
    static constexpr const char* kMoneyLoading = "获取金额中";

    ~my_information_model() override;
    // Keeps the id (empty when none) and observes the download notifications.
    void init_with_id(const std::optional<std::string>& clientId);

    // Asks the service client for a fresh dictionary, then fetches the balance.
    void refresh_data();
    void get_network_money();
    // Rereads the dictionary and the person record, then tells the delegate.
    void init_data();
    // The dictionary was downloaded / names and icons were fetched: for the signed-in user
    // (the notification's object), init_data on the main queue; others are ignored.
    void down_mine_success(const fnd::Notification& n);
    void get_person_info(const fnd::Notification& n);

    const std::string& get_money() const { return lastestMoney_; }
    const std::string& get_id() const { return clientId_; }
    // A member of the dictionary as text; empty when missing.
    std::string get_url_by_key(const std::string& key) const;
    std::string get_name() const;
    std::string get_city() const;
    bool is_model() const;
    // The share card data, with "name" the nickname (or the id); none without "share".
    const std::optional<nlohmann::json>& get_share() const { return modelDic_; }
    nlohmann::json info_dic() const;
    nlohmann::json person_info_dic() const;
    bool thread_over() const { return threadOver_; }
    // The nickname, icon address and city name last seen; none before the first init_data.
    const std::optional<std::string>& _pre_str() const { return preStr_; }

    const std::weak_ptr<my_information_delegate>& info_delegate() const { return delegate_; }
    void setInfo_delegate(std::weak_ptr<my_information_delegate> d) { delegate_ = std::move(d); }

  private:
    void onOwnUser(const fnd::Notification& n);
    void get_money_with_val(const std::string& money);

    std::string clientId_;
    mutable std::mutex mutex_;  // guards the two dictionaries
    nlohmann::json infoDic_ = nlohmann::json::object();
    nlohmann::json personInfoDic_ = nlohmann::json::object();
    std::optional<nlohmann::json> modelDic_;
    std::optional<std::string> preStr_;
    std::string lastestMoney_ = kMoneyLoading;
    bool threadOver_ = true;
    std::weak_ptr<my_information_delegate> delegate_;
};

}  // namespace zorvan
