#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "fnd/object.h"
#include "service/chat_upload_listener.h"

namespace gfx {
class Image;
}
namespace net {
struct Progress;
struct Response;
}  // namespace net

namespace zorvan {

// The session: who is signed in. Keeps the user id across launches in "obj_id_key.plist",
// wraps the user defaults for the rest of the application (the three token keys are kept in
// the keychain instead, see access_token_store), registers the device's push token once per
// user and signs the user out on the service. One instance per process; thread safe.
class net_work_fun : public fnd::Object {
  public:
    static constexpr const char* kArchiveName = "obj_id_key.plist";
    static constexpr const char* kClientIdKey = "kitrel_client_id_key";
    static constexpr const char* kPhoneNumberKey = "kitrel_phont_num_key";
    static constexpr const char* kClientNameKey = "kitrel_client_name_key";
    static constexpr const char* kPushTokenKey = "kitrel_token_key";
    static constexpr const char* kMyInfoFile = "request_file_info_path";

    static std::shared_ptr<net_work_fun> net_fun_instance();
    // Drops the instance so the next call reads the session of the current home (tests).
    static void release_instance();

    // The signed-in user id; nullopt while signed out.
    std::optional<std::string> _send_client_id() const;
    // The user id of the last sign-in (or the archived id at start); kept by logout().
    std::optional<std::string> _pre_client_id() const;

    // True when the signed-in user changed: stores and archives the id and starts the
    // device-token registration in the background.
    bool login_with_id(const std::optional<std::string>& userId);
    // Local sign-out: forgets the nickname, deletes the session archive, clears the id.
    void logout();
    // Called after the signed-in user changed (sign-in, sign-out, a session released), on the
    // thread that changed it and outside the session's locks; one observer for the process
    // (the chat connection, which sleeps while nobody is signed in). Thread safe.
    static void set_session_observer(std::function<void()> observer);

    // The session archive. It is read and rewritten whole, so every writer of one of its keys
    // (the sign-in phone number of general_fun too) goes through set_object_key, which orders
    // them under one process-wide lock.
    std::optional<std::string> get_client_key() const;
    // Sets the key (a null object removes it) and keeps the other keys as they are.
    void set_object_key(const nlohmann::json& object, const std::string& key);
    void remove_client_id_info();

    // User-defaults wrappers; a null object removes the key. Writes are synchronised at once.
    nlohmann::json get_obj_from_set_key(const std::string& key) const;
    void syn_set_stand_obj_key(const nlohmann::json& object, const std::string& key);
    void syn_remove_stand_obj_for_key(const std::string& key);

    // That user's entry of the my-page cache, or null.
    nlohmann::json get_my_info_by_id(const std::string& userId) const;

    // The device-token registration for the user, on the calling thread.
    void start_post_token_thread(const std::string& userId);
    // The same for the signed-in user, in the background.
    void start_post_token();
    // Part of the session's interface but without a use: answers 0 and sends nothing (the
    // device token is registered by start_post_token_thread).
    int request_token_with_sendid_with_token(const std::string& sendId, const std::string& token);

    // Compact JSON text of a value.
    static std::string get_friend_apply_json(const nlohmann::json& object);

    // Signs the user out on the service (up to three attempts; blocks). Sets *isSuccess; on
    // success with a non-empty "tips" sets *message, which is otherwise left untouched.
    static void sendQuitMessageToServerWithIsSuccess_successMessage(bool* isSuccess,
                                                                    std::string* message);

    net_work_fun();

    // --- Chat send and uploads (net_work_fun_chat_send.cpp, net_work_fun_uploads.cpp) -------
    // Sends one chat message to the chat servers, blocking: text to the text host, a picture
    // or voice (bytes) to the media host, followed by a second post when the media host
    // answers "10". {"flag": 1 sent, 2 refused with "2", -1 failed} plus "pic" or "mp3" (the
    // uploaded file's address) when known. The first post's upload progress is reported to
    // the listeners under `messageKey`. One send at a time.
    nlohmann::json request_send_with_sendid_rec_id_content_with_img_with_mp3_with_key(
        const std::string& sendId, const std::string& recId, const std::string& content,
        const std::optional<std::string>& image, const std::optional<std::string>& voice,
        const std::string& messageKey);
    // Progress of a chat send, to the listeners in order until one answers true.
    void setProgress(float fraction, const std::string& uploadKey);
    std::vector<std::weak_ptr<chat_upload_listener>> _up_load_array() const;
    void set_up_load_array(std::vector<std::weak_ptr<chat_upload_listener>> listeners);
    // The message key of the chat send in flight, nullopt when none.
    std::optional<std::string> _request() const;

    // Uploads of a zip file (by path) or a picture (as JPEG) to the given address; the
    // uploaded file's address, or nullopt. Progress (0-1) goes to `progress` while it runs.
    std::optional<std::string> request_send_with_zip_with_send_id_with_upload_url_pro_delegate(
        const std::string& zipPath, const std::string& userId, const std::string& uploadUrl,
        std::function<void(double)> progress);
    // The same zip upload read as the service answers it: one address per picture of the
    // archive, in archive order ("url" a list, or one text as a list of one).
    std::optional<std::vector<std::string>>
    request_send_with_zip_list_with_send_id_with_upload_url_pro_delegate(
        const std::string& zipPath, const std::string& userId, const std::string& uploadUrl,
        std::function<void(double)> progress);
    std::optional<std::string>
    request_send_with_sendid_with_header_img_with_upload_url_pro_delegate(
        const std::string& userId, const std::shared_ptr<const gfx::Image>& image,
        const std::string& uploadUrl, std::function<void(double)> progress);
    // Address -> file name in Documents: fetches the missing pictures in the background.
    void down_load_icon_image(const nlohmann::json& files);
    // {"name", "icon"} of a user, or an empty object.
    nlohmann::json request_icon_name_with_send_id(const std::string& userId);
    // UTC year to second, then two random five-digit numbers.
    static std::string getPrefixDateScript_header();

    static bool upload_data_with_send_id_rec_id_with_data_cause_remark(const std::string& sendId,
                                                                       const std::string& recId,
                                                                       const std::string& data,
                                                                       const std::string& cause,
                                                                       const std::string& remark);
    // The device values as a query on the API host; true at the first HTTP 200 of 3 attempts.
    static bool upload_date_with_token(const nlohmann::json& values);
    using ResponseHandler = std::function<void(const net::Response&)>;
    // Asynchronous; `finished` gets any answer, `failed` a transport failure (main thread).
    static void check_update_with_url_with_delegate_with_suc_with_fail(const std::string& url,
                                                                       ResponseHandler finished,
                                                                       ResponseHandler failed);
    // Asynchronous GET through the picture client (picture_http); returns its request id.
    static std::uint64_t down_load_image_with_url_with_delegate_with_suc_with_fail(
        const std::string& url, ResponseHandler finished, ResponseHandler failed,
        std::function<void(double)> progress = nullptr);

  private:
    void startRegistration(const std::string& userId);
    // A chat send's upload report: its fraction, to the listeners under its message key.
    void uploadProgressed(const net::Progress& progress);
    static std::string archivePath();
    nlohmann::json readArchive() const;

    mutable std::mutex mutex_;
    std::optional<std::string> sendClientId_;
    std::optional<std::string> preClientId_;

    // Chat send state.
    mutable std::mutex sendMutex_;
    std::optional<std::string> requestKey_;
    std::vector<std::weak_ptr<chat_upload_listener>> upLoadArray_;
};

}  // namespace zorvan
