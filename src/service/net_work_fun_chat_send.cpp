// The chat send of the session: one message to the chat servers as multipart posts.
#include "base/upload/uploadlib/drosk/MerroMD5Util.h"
#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "fnd/bundle.h"
#include "fnd/json.h"
#include "net/http_client.h"
#include "service/net_work_fun.h"
#include "service/request_envelope.h"

namespace zorvan {

namespace {

using Json = nlohmann::json;

// Path of the text host. Text messages and the second post of a media send both go here.
constexpr const char* kTextPath = "/sendserver.cgi";
// Path of the media host. Only the first post of a picture or voice send goes here.
constexpr const char* kMediaPath = "/sendserverpic.cgi";
// Base timeout in seconds. Each of the two posts passes it through
// request_envelope::effective_timeout.
constexpr double kChatSendTimeout = 15;

// The chat hosts of the settings: the text host and the media host (port included), each with
// its Wi-Fi variant.
std::string chatHost(const std::string& role, bool wifi) {
    // Reads "hosts/<role>/wifi" or "hosts/<role>/normal". For example, role "chat_media" on Wi-Fi
    // reads the setting "hosts/chat_media/wifi".
    return fnd::Bundle::main().setting("hosts/" + role + (wifi ? "/wifi" : "/normal"));
}

// Builds each chat post with the same timeout. Callers set uploadKey and progress on the result
// themselves.
net::Request chatPost(const std::string& url, std::vector<net::MultipartPart> parts) {
    net::Request request = net::Request::postMultipart(url, std::move(parts));
    request.timeoutSeconds = request_envelope::effective_timeout(kChatSendTimeout);
    return request;
}

// The answer's code, or "-1" when the body is no JSON object with one.
std::string codeOf(const std::optional<Json>& answer) {
    // A missing body, a non-object or an absent "code" all give "-1", which the result below maps
    // to flag -1.
    if (!answer || !answer->is_object() || !answer->contains("code")) return "-1";
    return fnd::json::text(*answer, "code");
}

}  // namespace

Json net_work_fun::request_send_with_sendid_rec_id_content_with_img_with_mp3_with_key(
    const std::string& sendId, const std::string& recId, const std::string& content,
    const std::optional<std::string>& image, const std::optional<std::string>& voice,
    const std::string& messageKey) {
    // The Wi-Fi state is read once, so both posts use the same host variant even if the network
    // changes during the send.
    const bool wifi = NetworkUnit::sharedInstance()->isWifiEnable();
    // msg_key is the MD5 of sendId, recId and this salt joined together. It depends only on the
    // two users, not on the message.
    const std::string salt = fnd::Bundle::main().setting("protocol/chat_msg_key_salt");
    const bool media = image.has_value() || voice.has_value();
    // A media send leaves "content" empty here; the real text travels only in the second post.
    Json data = {{"func_name", "send"},
                 {"send_user_id", sendId},
                 {"to_user_id", recId},
                 {"content", media ? std::string() : content},
                 {"media_type", image   ? "photo"
                                : voice ? "sound"
                                        : "text"},
                 {"os_type", "ios"},
                 {"msg_key", MerroMD5Util::getmd5WithString(sendId + recId + salt)}};

    std::vector<net::MultipartPart> parts = {
        net::MultipartPart::text("data", get_friend_apply_json(data))};
    std::string url;
    // An image takes precedence when both image and voice are given, so only the picture bytes are
    // sent, as "photo".
    if (image) {
        parts.push_back(net::MultipartPart::file(
            "photo", *image, getPrefixDateScript_header() + ".jpg", "image/jpeg"));
        url = chatHost("chat_media", wifi) + kMediaPath;
    } else if (voice) {
        parts.push_back(net::MultipartPart::file(
            "sound", *voice, getPrefixDateScript_header() + ".mp3", "audio/mpeg"));
        url = chatHost("chat_media", wifi) + kMediaPath;
    } else {
        url = chatHost("chat_text", wifi) + kTextPath;
    }
    net::Request first = chatPost(url, std::move(parts));
    first.uploadKey = messageKey;
    // Reports come on the main loop and name their message, so a late one still finds it.
    first.onProgress = fnd::bindWeak(weakSelf<net_work_fun>(), &net_work_fun::uploadProgressed);

    {
        // requestKey_ is set only around the blocking send, so _request() names the message in
        // flight. It is cleared whatever the answer.
        std::lock_guard lock(sendMutex_);
        requestKey_ = messageKey;
    }
    net::Response answer = net::HttpClient::shared().send(first);
    {
        std::lock_guard lock(sendMutex_);
        requestKey_.reset();
    }
    // A transport failure or a non-200 status ends the send with flag -1 and no file address; the
    // second post is not tried.
    if (!answer.ok() || answer.status != 200) return Json{{"flag", -1}};

    std::optional<Json> last = fnd::json::parse(answer.body);
    std::string code = codeOf(last);
    // A second post is made only for a media send whose first answer has code "10" and at least
    // one file address.
    if (media && code == "10" && last &&
        (last->contains("file_url") || last->contains("file_small_url"))) {
        Json again = data;
        again["content"] = content;
        again["media_type"] = image ? "resendphoto" : "resendsound";
        // file_small_url is copied only together with file_url. An answer carrying only
        // file_small_url yields a second post with neither.
        if (last->contains("file_url")) {
            again["file_url"] = fnd::json::text(*last, "file_url");
            if (last->contains("file_small_url"))
                again["file_small_url"] = fnd::json::text(*last, "file_small_url");
        }
        net::Request second =
            chatPost(chatHost("chat_text", wifi) + kTextPath,
                     {net::MultipartPart::text("data", get_friend_apply_json(again))});
        // Same uploadKey as the first post, so any report of this post lands under the same
        // message.
        second.uploadKey = messageKey;
        {
            std::lock_guard lock(sendMutex_);
            requestKey_ = messageKey;
        }
        net::Response reply = net::HttpClient::shared().send(second);
        {
            std::lock_guard lock(sendMutex_);
            requestKey_.reset();
        }
        // If the second post fails, code stays "10" and last keeps the first answer. The result is
        // then flag -1, but "pic" or "mp3" still comes from the first answer.
        if (reply.ok() && reply.status == 200) {
            last = fnd::json::parse(reply.body);
            if (last && last->is_object() && last->contains("code"))
                code = fnd::json::text(*last, "code");
        }
    }

    // "1" or "3" gives 1, "2" gives 2, and anything else, "10" and "-1" included, gives -1. For
    // example, code "3" yields {"flag": 1}.
    Json result = {{"flag", code == "1" || code == "3" ? 1 : code == "2" ? 2 : -1}};
    if (media && last && last->is_object() && last->contains("file_url"))
        result[image ? "pic" : "mp3"] = fnd::json::text(*last, "file_url");
    return result;
}

// Copies the list under the lock and calls the listeners unlocked, so a listener may call
// set_up_load_array without deadlocking. Expired listeners are skipped.
void net_work_fun::setProgress(float fraction, const std::string& uploadKey) {
    std::vector<std::weak_ptr<chat_upload_listener>> listeners;
    {
        std::lock_guard lock(sendMutex_);
        listeners = upLoadArray_;
    }
    for (const auto& weak : listeners) {
        auto listener = weak.lock();
        if (listener && listener->set_progress_key(fraction, uploadKey)) return;
    }
}

void net_work_fun::uploadProgressed(const net::Progress& progress) {
    setProgress(static_cast<float>(progress.uploadFraction()), progress.uploadKey);
}

std::vector<std::weak_ptr<chat_upload_listener>> net_work_fun::_up_load_array() const {
    std::lock_guard lock(sendMutex_);
    return upLoadArray_;
}

void net_work_fun::set_up_load_array(std::vector<std::weak_ptr<chat_upload_listener>> listeners) {
    std::lock_guard lock(sendMutex_);
    upLoadArray_ = std::move(listeners);
}

std::optional<std::string> net_work_fun::_request() const {
    std::lock_guard lock(sendMutex_);
    return requestKey_;
}

}  // namespace zorvan
