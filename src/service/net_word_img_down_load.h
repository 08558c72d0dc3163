#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/defaults_keys.h"
#include "base/notification_names.h"
#include "fnd/notification_center.h"
#include "fnd/object.h"

namespace zorvan {

class picture_download;

// The service-client singleton: the builders of the request envelope, the access token and its
// renewal, and the calls the singleton makes on its own (balance, cities, my-page data, block
// list, awaiting-check messages, share report, evaluations). Calls block their caller unless
// they say otherwise; notifications are posted on the thread that made the call.
class net_word_img_down_load : public fnd::Object {
  public:
    static constexpr const char* kTokenRefusedNotification =
        notification_names::kKitrelAccessTokenUnnormalNotify;
    static constexpr const char* kMyInfoFinished = "DOWN_LOAD_MY_INFO_FINISH";
    static constexpr const char* kMyInfoFailed = "DOWN_LOAD_MY_INFO_ERROR";
    static constexpr const char* kBlackListLoaded = "MSG_GET_NEW_BLACK_LIST_INFO";
    static constexpr const char* kWaitForCheckLoaded =
        notification_names::kMsgGetNewWaitForCheckMsg;
    static constexpr const char* kLocationKey = defaults_keys::kLocationId;
    static constexpr const char* kBlackListFile = "black_list.plist";
    static constexpr const char* kMoneyFailed = "获取失败";

    static std::shared_ptr<net_word_img_down_load> share_instance();
    // Drops the instance and its observers (tests).
    static void release_instance();

    // --- Envelope builders: the envelope text, or nullopt where a required value is missing.
    static std::optional<std::string> get_post_cover_data();
    static std::optional<std::string>
    get_post_qiv_list_data_by_id_time_money_start_start_cnt_keyword_query(
        const std::string& userId, const std::string& time, const std::string& money,
        const std::string& start, const std::string& limit,
        const std::optional<std::string>& keyword);
    static std::optional<std::string> get_post_refresh_data_by_id(
        const std::optional<std::string>& userId);
    std::optional<std::string> get_post_data_by_id(const std::optional<std::string>& userId);
    static std::optional<std::string> get_pj_post_data_by_id_page(const std::string& userId,
                                                                  int page);
    static std::optional<std::string>
    get_share_back_post_data_by_id_src_id_dmid_share_link_share_type_share_back_data(
        const std::optional<std::string>& userId, const std::optional<std::string>& srcId,
        const std::optional<std::string>& dmid, const std::optional<std::string>& shareLink,
        const std::optional<std::string>& shareType,
        const std::optional<std::string>& shareBackData);
    std::optional<std::string> get_black_post_data_by_id_other_id_is_on(
        const std::optional<std::string>& userId, const std::string& otherId,
        const std::string& onOff);

    // --- Access token.
    // The stored token while it is fresh enough (up to one day past its expiry), else a
    // renewed one; nullopt without a user or a token.
    static std::optional<std::string> get_token();
    // Asks the account host for a new token (up to two attempts) and stores it. Renewals run
    // one at a time: a caller that arrives while one runs waits for it and gets its outcome.
    // A refused renewal posts kTokenRefusedNotification on this thread once it has ended;
    // asked for a token while that notice is being delivered, this thread gets nullopt.
    static std::optional<std::string> refresh_token();
    // The same for a caller whose request was refused with `staleToken`: when the stored token
    // already differs (someone renewed meanwhile) it is returned without a request.
    static std::optional<std::string> refresh_token_after(const std::string& staleToken);
    // Sign-out: removes the token, the refresh token and the expiry.
    static void remove_token();
    // Callers waiting for a running renewal (tests).
    static int renewal_waiters();

    // --- Calls of the singleton.
    std::string get_my_money();
    std::optional<nlohmann::json> get_my_city_info();
    void down_my_information();
    void down_my_info();
    bool set_black_list_by_user_id_with_on_off(const std::string& otherId,
                                               const std::string& onOff);
    void get_black_list();
    void get_card_check();
    static void upload_share_success_with_userid_src_id_dmid_share_link_share_type_share_back_data(
        const std::optional<std::string>& userId, const std::optional<std::string>& srcId,
        const std::optional<std::string>& dmid, const std::optional<std::string>& shareLink,
        const std::optional<std::string>& shareType,
        const std::optional<std::string>& shareBackData);
    static std::optional<nlohmann::json> get_pj_data_by_id_page(const std::string& userId,
                                                                int page);

    // User id -> that user's messages awaiting the signed-in user's check (a copy).
    nlohmann::json _wait_for_check_msg_dic() const;
    void set_wait_for_check_msg_dic(nlohmann::json dic);

    // Observes "DOWN_LOAD_MY_INFO", "SWITCH_QIV_ID_NOTIFY" and "MSG_NEW_CARD_MESSAGE", which
    // start down_my_information, get_black_list and get_card_check. Called once at start-up.
    void observe_call_notifications();

    // --- Picture download (net_word_img_down_load_pictures.cpp) -----------------------------
    static constexpr const char* kPictureRequestNotification = "kitrel_new_image_url_notify";
    static constexpr const char* kPictureWrittenNotification =
        notification_names::kKitrelDownLoadImageWithUrlNotify;
    static constexpr const char* kClearPictureRequestsNotification =
        "KITREL_CLEAR_IMAGE_URL_NOTIFY";

    // At launch: prepares the picture client (its folder, queue, lists and never-download
    // list), observes the picture and call notifications, then loads the my-page data.
    void start_time_fun();
    // A picture request; the notification's value is the request dictionary.
    void get_down_load_url(const fnd::Notification& notification);
    void down_load_fun();
    bool is_had_downloaded_url(const std::string& url) const;
    std::vector<std::string> fail_url_array() const;
    // The notification's value is an array of addresses to drop from the download queue.
    void clear_req_img_array(const fnd::Notification& notification);
    void add_run_queue_by_url(const std::string& url);
    void clear_queue();
    // Whether the download worker runs.
    bool _down_flag() const;
    std::shared_ptr<picture_download> pictures() const;

  private:
    static std::optional<std::string> renew(const std::optional<std::string>& staleToken);
    // Sets *refused when the service refused the renewal ("216").
    static std::optional<std::string> renewOnce(bool* refused);

    mutable std::mutex mutex_;
    nlohmann::json waitForCheck_ = nlohmann::json::object();

    // Picture download state, made on first use.
    mutable std::mutex picturesMutex_;
    mutable std::shared_ptr<picture_download> pictures_;
};

}  // namespace zorvan
