#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/upload/uploadlib/httpoperator/HttpDelegate.h"
#include "base/upload/uploadlib/httpoperator/MakerServiceSettings.h"
#include "fnd/object.h"
#include "net/http_client.h"

namespace zorvan {

class ServiceXmlDocument;

// The maker's in-house HTTP client: maker accounts, posts and album uploads, the share agent,
// partner binding, push, promotions, the print game and the catalogue readers.
//
// Synchronous operations block the calling thread (run them off the main thread) and answer a
// result code: 0 success, 4000 refused by the service, the HTTP status, or -1 for missing
// arguments, no network or a request that got no HTTP answer. The user's text of the last failure
// is errMsg(). Asynchronous operations answer the delegate on the main thread. An operator holds
// at most one form request and one plain request; starting another replaces the one in flight.
// Answers larger than kMaxAnswerBytes are refused. Values put into a query are percent-escaped.
// The operator is meant for one thread at a time; its fields are guarded so a stray overlap does
// not race. Dictionaries are JSON objects; a table keyed by a number uses its decimal text.
class HttpOperator : public fnd::Object {
  public:
    static constexpr int kSuccess = 0;
    static constexpr int kRefused = 4000;
    static constexpr int kFailed = -1;
    static constexpr std::size_t kMaxAnswerBytes = 4 * 1024 * 1024;
    static constexpr const char* kWapFinishNotification = "Business_XMLTranslate_finish_message";
    static constexpr const char* kCoverUpdateNotification = "cover_ad_button_update";
    static constexpr const char* kWapArchiveName = "wap_information.rtf";
    static constexpr const char* kAppName = "drosk_lumivo_iphone";

    // ---- frame and digest ----
    // The shared operator, created on first use; creation and release share one lock.
    static std::shared_ptr<HttpOperator> shareInstant();
    static void releaseInstant();
    HttpOperator();
    ~HttpOperator() override;

    // 32 lower-case hex characters of the MD5 of the bytes; nullopt or empty data gives the
    // digest of empty input. Same digest as MerroMD5Util::getMD5WithData.
    static std::string md5Hash(const std::optional<std::string>& data);
    static std::string _createUUID();
    // Percent-escapes every byte of the text in the named encoding (iconv name, "UTF-8" when
    // empty) except A-Z a-z 0-9 - . _ ~; a text that cannot be converted gives "".
    static std::string URLEncodedStringWithCFStringEncoding_with_str(const std::string& encoding,
                                                                     const std::string& text);
    static std::string URLEncodedString(const std::string& text);
    // "k=v" pairs of the escaped keys and texts of the values, joined by "&".
    std::string urlEncoded(const nlohmann::json& dictionary) const;
    // GETs (12 s); empty data on any failure. This one also refuses a 200 answer whose
    // Content-Length differs from the bytes received.
    std::string notCheckNetStateDownLoad(const std::string& url);
    std::string downLoad(const std::string& url);

    // Multiplies every time-out (tests shorten them); 1 by default. Thread safe.
    static void setTimeoutScale(double scale);

    std::string errMsg() const;
    void setErrMsg(const std::string& text);  // as it is, no lookup
    std::string clientId() const;
    void setClientId(const std::string& id);
    std::string login_drosk_id() const;
    std::string drosk_nick_name() const;
    std::weak_ptr<HttpDelegate> delegate() const;
    void setDelegate(std::weak_ptr<HttpDelegate> delegate);
    std::weak_ptr<HttpProgressReceiver> progressIndicator() const;
    void setProgressIndicator(std::weak_ptr<HttpProgressReceiver> receiver);
    int tag() const;
    void setTag(int tag);
    nlohmann::json ret_dic() const;
    std::string user_wap_enterString() const;
    bool is_bind_drosk() const;
    nlohmann::json gameDic() const;
    bool isConfirm() const;
    // Whether a form / plain request is in flight (tests and callers that wait).
    bool formRequestRunning() const;
    bool plainRequestRunning() const;

    // ---- maker accounts ----
    int drosk_mblog_login_sync_pwd_login_type_pwdtype(const std::optional<std::string>& id,
                                                      const std::optional<std::string>& pwd,
                                                      int loginType,
                                                      const std::optional<std::string>& pwdType);
    int drosk_mblog_login_sync_pwd_pwdtype(const std::optional<std::string>& id,
                                           const std::optional<std::string>& pwd,
                                           const std::optional<std::string>& pwdType);
    int drosk_mblog_login_username_sync_pwd(const std::optional<std::string>& name,
                                            const std::optional<std::string>& pwd);
    int drosk_mblog_reg_sync_pwd_nick_sex_lid_sign_icon_drosk_id(
        const std::string& email, const std::string& pwd, const std::string& nick,
        const std::string& sex, const std::string& lid, const std::string& sign,
        const std::string& icon, std::string& droskId);
    static std::vector<std::string> drosk_mblog_get_topic_sync();
    int get_lumivo_weather(const nlohmann::json& dictionary);

    // ---- posts and uploads ----
    void
    drosk_mblog_send_async_pwd_md5_cid_content_type_imageData_sendTime_tagTime_location_topic_fn_location_name(
        const std::string& uid, const std::string& pwdMd5, const std::string& cid,
        const std::string& content, const std::string& type, const std::string& imageData,
        const std::string& sendTime, const std::string& tagTime, const std::string& location,
        const std::string& topic, const std::string& fileName, const std::string& locationName);
    void drosk_album_send_async_title_tag_name_description_set_name_item_type_image_path(
        const std::string& uid, const std::string& title, const std::string& tagName,
        const std::string& description, const std::string& setName, const std::string& itemType,
        const std::string& imagePath);
    void post_topic(const nlohmann::json& dictionary);

    // ---- share agent ----
    int drosk_get_shareagent_state_sync();
    void drosk_shareagent_saveoauth_async_access_token_access_token_secret_partner_uid_drosk_id(
        const std::string& appName, const std::string& accessToken, const std::string& secret,
        const std::string& partner, const std::string& uid, const std::string& droskId);
    void
    drosk_shareagent_send_async_oauth_json_token_content_img_data_image_path_lat_lon_location_name_drosk_id_atWho(
        const std::string& appName, const std::string& token, const std::string& content,
        const std::string& imgData, const std::string& imagePath, const std::string& lat,
        const std::string& lon, const std::string& locationName, const std::string& droskId,
        const std::string& atWho);
    void
    drosk_shareagent_send_async_oauth_json_token_content_img_data_image_path_misic_data_misic_path_drosk_id(
        const std::string& appName, const std::string& token, const std::string& content,
        const std::string& imgData, const std::string& imagePath, const std::string& musicData,
        const std::string& musicPath, const std::string& droskId);
    void
    drosk_shareagent_send_async_light_oauth_json_token_content_img_data_image_path_misic_data_misic_path_drosk_id(
        const std::string& appName, const std::string& token, const std::string& content,
        const std::string& imgData, const std::string& imagePath, const std::string& musicData,
        const std::string& musicPath, const std::string& droskId);
    void drosk_shareagent_send_async_lightCancel();
    int drosk_get_caseinfo_sync_case_infos(const std::optional<std::vector<std::string>>& caseIds,
                                           nlohmann::json& caseInfos);
    int drosk_stop_send_case_async(const std::string& caseId);

    // ---- account payload ----
    std::string stringXXTEA_BASE64_ENURLCODE_withAccountKey(const nlohmann::json& dictionary,
                                                            const std::string& keyName) const;

    // ---- partner binding and wap entry ----
    void wap_enter_withDelegate(const nlohmann::json& dictionary,
                                std::weak_ptr<HttpDelegate> delegate);
    void droskOneReg_partner_withDelegate(const nlohmann::json& dictionary,
                                          std::weak_ptr<HttpDelegate> delegate);
    // A payload that cannot be enciphered is never sent: the delegate hears a null answer.
    void DroskReg_partner_withDelegate(const nlohmann::json& dictionary,
                                       std::weak_ptr<HttpDelegate> delegate);
    static std::string wapArchivePath();

    // ---- push, recommendations, content push, cover links, print game ----
    int drosk_apple_push_tokensave_async_uid_token(const std::string& cid, const std::string& uid,
                                                   const std::string& token);
    int drosk_get_droskrecommend_async(const std::optional<std::string>& cid);
    void pushContenWithDic_withDelegate(const nlohmann::json& dictionary,
                                        std::weak_ptr<HttpDelegate> delegate);
    void getCoverBtnsLink_withDelegate_tag(const std::string& position,
                                           std::weak_ptr<HttpDelegate> delegate, int tag);
    int getGameResultWithDic_isConfirm(const nlohmann::json& dictionary, bool isConfirm);
    static std::string coverArchivePath(int tag);

    // ---- catalogue readers: nullopt stands for nil ----
    std::optional<nlohmann::json> translateDecorateJSON(const std::string& url);
    std::optional<nlohmann::json> translate_drosk_camera_frame_JSON(const std::string& url);
    std::optional<nlohmann::json> translate_drosk_camera_heka_JSON(const std::string& url);
    std::optional<nlohmann::json> translate_drosk_camera_puzz_template_json(const std::string& url);
    std::optional<nlohmann::json> translate_beauty_decorate_classified_not_check_JSON(
        const std::string& url);
    std::optional<nlohmann::json> translate_beauty_decorate_class_not_check_JSON(
        const std::string& url);
    std::optional<nlohmann::json> translate_onekey_beauty_class_not_check_JSON(
        const std::string& url);
    std::optional<nlohmann::json> translate_velnor_2_0_0_fram_json(const std::string& url);
    std::optional<nlohmann::json> translate_beauty_decorate_class_2_2_0(const std::string& url);
    std::optional<nlohmann::json> translateDecorateCheckJSON(const std::string& url);
    std::optional<nlohmann::json> translate_drosk_camera_frame_check_JSON(const std::string& url);
    std::optional<nlohmann::json> translate_drosk_camera_heka_check_JSON(const std::string& url);
    std::optional<nlohmann::json> translate_beauty_decorate_classified_check_JSON(
        const std::string& url);
    std::optional<nlohmann::json> translate_beauty_decorate_class_and_check(const std::string& url);

    std::optional<nlohmann::json> translate_drosk_camera_frame_new_JSON(const std::string& url);
    std::optional<nlohmann::json> translate_beauty_decorate_classified_not_check_new_JSON(
        const std::string& url);
    std::optional<nlohmann::json> translate_beauty_decorate_class_not_check_new_JSON(
        const std::string& url);
    std::optional<nlohmann::json> translate_custom_word_json(const std::string& url);
    std::optional<nlohmann::json> translate_common_json(const std::string& url);

    std::optional<nlohmann::json> translateDecorateXML(const std::string& url);
    std::optional<nlohmann::json> translate_beauty_decorate_class_not_check(const std::string& url);
    std::optional<nlohmann::json> velnorTranslateFestivalFramesXML_check(const std::string& url,
                                                                         bool check);
    std::optional<nlohmann::json> translateFramesXML_check_type_droskFestivalFrame(
        const std::string& url, bool check, bool longFrames, bool festival);

    std::optional<nlohmann::json> translateTopicXML(const std::string& path);
    std::optional<nlohmann::json> translateSettingXML(const std::string& path);
    std::optional<nlohmann::json> translateGreetingsXMLFile(const std::string& path);

    // ---- recommended applications, version check, push token ----
    nlohmann::json translateRecommendAPPXML_class(const std::string& url, std::int32_t classNumber);
    // Hands the version report to `target` on the main thread and returns once it ran (inline
    // when called on the main thread).
    static void check_new_version_lumivo_information_selector_object(
        const std::function<void(const nlohmann::json&)>& target, const std::string& versionId);
    static bool push_token_with_back_url(const std::string& query);
    static std::string recommendCheckFilePath(std::int32_t classNumber);

  private:
    class PendingRequest;
    using Handler = std::function<void(HttpOperator&, const HttpOperatorRequest&)>;
    enum class Slot { Form, Plain };

    // Request plumbing.
    static bool networkOff();
    static bool wifi();
    static std::string base(MakerBase b);
    static net::Request makeRequest(std::string method, std::string url, double timeout,
                                    bool userAgent);
    static net::Response runSync(const net::Request& request);
    static bool incomplete(const net::Response& response);
    static std::string transportText(const net::Response& response);
    // "%d.jpg" of the absolute value of a random 32-bit number.
    static std::string randomJpegName();
    // A file part; without a file name it goes as "file", so it still arrives as a file.
    static net::MultipartPart filePart(std::string name, std::string bytes, std::string fileName,
                                       std::string contentType);
    void setError(const std::string& key);  // looked up as a localisable string
    // The result code of a synchronous answer that failed (-1 for the transport, else the status),
    // with its last-error text set; nothing for a 200 answer.
    std::optional<int> failureOf(const net::Response& response);
    void replace(Slot slot, bool cancel, bool silence);
    void start(Slot slot, net::Request request, int tag, nlohmann::json userInfo, Handler finish,
               Handler fail);
    void attachProgress(net::Request& request, bool delegateFallback);
    // The shared frame of the synchronous calls that read the status envelope.
    int readEnvelope(const net::Response& response, ServiceXmlDocument* doc);

  public:
    // The catalogue fetch. Network off sets "没有网络" when the rule says so; a status other
    // than 200 sets "请求超时" or "其他错误" (when the rule says so); an incomplete answer sets
    // "其他错误".
    struct FetchRule {
        double timeout;
        bool userAgent;
        bool offSetsText;
        bool statusSetsText = true;
        bool checkLength = true;
    };
    struct Fetched {
        enum class Kind { Ok, NetworkOff, BadStatus, Incomplete } kind = Kind::Ok;
        bool timedOut = false;
        net::Response response;
    };

  private:
    Fetched fetchCatalogue(const std::string& url, const FetchRule& rule);
    static std::string catalogueAddress(MakerBase b, const std::string& path);

    // Handlers.
    void mblogFinished(const HttpOperatorRequest& r);
    void uploadTransportFailed(const HttpOperatorRequest& r);
    void albumUploadFinished(const HttpOperatorRequest& r);
    void shareagentSendFinished(const HttpOperatorRequest& r);
    void shareagentSendFailed(const HttpOperatorRequest& r);
    void wapFinish(const HttpOperatorRequest& r);
    void droskOneRegFinish(const HttpOperatorRequest& r);
    void droskOneRegFailed(const HttpOperatorRequest& r);
    void droskRegFinish(const HttpOperatorRequest& r);
    void droskRegFailed(const HttpOperatorRequest& r);
    void tokenSaveFinish(const HttpOperatorRequest& r);
    void recommendFinish(const HttpOperatorRequest& r);
    void contenFinish(const HttpOperatorRequest& r);
    void droskBtnFinish(const HttpOperatorRequest& r);
    void droskBtnFailed(const HttpOperatorRequest& r);
    void getGameResulFinish(const HttpOperatorRequest& r);
    void sendCase(MakerBase b, double timeout, std::vector<net::MultipartPart> parts,
                  bool progressToDelegate, bool progressToIndicator);
    void withDelegate(const std::function<void(HttpDelegate&)>& call);

    mutable std::mutex mutex_;
    std::shared_ptr<PendingRequest> request_;
    std::shared_ptr<PendingRequest> form_req_;
    std::weak_ptr<HttpProgressReceiver> progressIndicator_;
    std::string err_msg_;
    std::string clientId_;
    std::string login_drosk_id_;
    std::string drosk_nick_name_;
    std::weak_ptr<HttpDelegate> delegate_;
    int tag_ = 0;
    nlohmann::json ret_dic_;
    std::string user_wap_enterString_;
    bool is_bind_drosk_ = false;
    nlohmann::json gameDic_;
    bool isConfirm_ = false;
};

}  // namespace zorvan
