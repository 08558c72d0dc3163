// The session's plain HTTP calls besides the chat send: uploads, the complaint and activity
// reports, the update check and picture downloads.
#include <atomic>
#include <random>

#include "base/upload/uploadlib/drosk/CLReporting.h"
#include "base/upload/uploadlib/drosk/MerroMD5Util.h"
#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "fnd/bundle.h"
#include "fnd/clock.h"
#include "fnd/date.h"
#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/format.h"
#include "fnd/json.h"
#include "fnd/log.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"
#include "gfx/image.h"
#include "net/http_client.h"
#include "service/local_picture.h"
#include "service/net_work_fun.h"
#include "service/picture_http.h"
#include "service/request_envelope.h"
#include "service/service_host.h"
#include "ui/screen.h"

namespace zorvan {

namespace {

using Json = nlohmann::json;

// Complaint endpoint on the API host; the report's fields travel in a form body, not in the query.
constexpr const char* kComplaintPath = "/mobile_app/user/add_examine_report.php?";
// upload_date_with_token appends its query directly after this "?".
constexpr const char* kActivityPath = "/a_img.php?";
constexpr const char* kUserInfoPath = "/mobile_app/user/get_user_info.php?user_id=";
// Downloads below this size are dropped: a 50-byte body fails the check, a 51-byte body passes on
// to the picture test.
constexpr std::size_t kMinimumIconBytes = 51;

// MD5 of the text followed by the settings suffix. The upload form hashes the user id; the
// user-info request hashes its whole address.
std::string uploadHash(const std::string& text) {
    return MerroMD5Util::getmd5WithString(
        text + fnd::Bundle::main().setting("protocol/upload_hash_suffix"));
}

// The form of the zip and picture uploads, around its file part.
std::vector<net::MultipartPart> uploadForm(const std::string& userId, net::MultipartPart file) {
    // Five text fields precede the file part. client_ver is the fixed "1.0.0", not the bundle's
    // version.
    return {net::MultipartPart::text("os", "iphone"),
            net::MultipartPart::text("os_ver", ui::Screen::main().systemVersion()),
            net::MultipartPart::text("client_ver", "1.0.0"),
            net::MultipartPart::text("drosk_id", userId),
            net::MultipartPart::text("hash", uploadHash(userId)),
            std::move(file)};
}

// Sends an upload, handing its progress to `progress` only while the send runs, and reads
// the answer's "url" member: code "0" (or none) with a "url".
std::optional<Json> uploadAnswer(net::Request request, std::function<void(double)> progress) {
    // The flag is shared with the progress callback and cleared once the send returns, so a report
    // arriving afterwards is not passed to `progress`.
    auto attached = std::make_shared<std::atomic<bool>>(true);
    if (progress) {
        request.onProgress = [attached, progress](const net::Progress& p) {
            if (*attached) progress(p.uploadFraction());
        };
    }
    net::Response answer = net::HttpClient::shared().send(request);
    *attached = false;
    if (!answer.ok() || answer.status != 200) return std::nullopt;
    auto body = fnd::json::parse(answer.body);
    if (!body || !body->is_object()) return std::nullopt;
    // A missing code counts as "0". So {"url":"a"} is accepted, while {"code":"1","url":"a"} gives
    // nullopt.
    std::string code = body->contains("code") ? fnd::json::text(*body, "code") : "0";
    if (code != "0" || !body->contains("url")) return std::nullopt;
    // Returns the raw "url" member, text or list; upload and uploadList each decide what shape
    // they accept.
    return (*body)["url"];
}

// The address of the uploaded file.
std::optional<std::string> upload(net::Request request, std::function<void(double)> progress) {
    auto url = uploadAnswer(std::move(request), std::move(progress));
    if (!url) return std::nullopt;
    return fnd::json::textValue(*url);
}

// The addresses of a zip's pictures: a list of texts, or one text as a list of one. A list
// holding anything but texts is not an answer to trust.
std::optional<std::vector<std::string>> uploadList(net::Request request,
                                                   std::function<void(double)> progress) {
    auto url = uploadAnswer(std::move(request), std::move(progress));
    if (!url) return std::nullopt;
    // For example, "a" gives ["a"] and ["a","b"] gives two addresses. ["a",3] gives nullopt, and
    // so does an object.
    if (url->is_string()) return std::vector<std::string>{url->get<std::string>()};
    if (!url->is_array()) return std::nullopt;
    std::vector<std::string> addresses;
    for (const auto& element : *url) {
        if (!element.is_string()) return std::nullopt;
        addresses.push_back(element.get<std::string>());
    }
    return addresses;
}

net::Request zipRequest(const std::string& zipPath, const std::string& userId,
                        const std::string& uploadUrl) {
    // The file part carries no bytes of its own; it points at zipPath instead.
    net::MultipartPart file = net::MultipartPart::file(
        "opus", "", net_work_fun::getPrefixDateScript_header() + ".zip", "application/zip");
    file.filePath = zipPath;
    net::Request request =
        net::Request::postMultipart(uploadUrl, uploadForm(userId, std::move(file)));
    // Zip uploads get a 180-second base timeout, against 30 for a picture upload.
    request.timeoutSeconds = request_envelope::effective_timeout(180);
    return request;
}

}  // namespace

std::string net_work_fun::getPrefixDateScript_header() {
    // One engine per thread, seeded once, so concurrent callers share no generator state. The
    // result is 14 timestamp digits plus two zero-padded five-digit numbers: 24 characters in all.
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> number(0, 99999);
    return fnd::date::format(fnd::Clock::nowSeconds(), "yyyyMMddHHmmss", "UTC") +
           fnd::format("%05d%05d", number(random), number(random));
}

std::optional<std::string>
net_work_fun::request_send_with_zip_with_send_id_with_upload_url_pro_delegate(
    const std::string& zipPath, const std::string& userId, const std::string& uploadUrl,
    std::function<void(double)> progress) {
    return upload(zipRequest(zipPath, userId, uploadUrl), std::move(progress));
}

std::optional<std::vector<std::string>>
net_work_fun::request_send_with_zip_list_with_send_id_with_upload_url_pro_delegate(
    const std::string& zipPath, const std::string& userId, const std::string& uploadUrl,
    std::function<void(double)> progress) {
    return uploadList(zipRequest(zipPath, userId, uploadUrl), std::move(progress));
}

std::optional<std::string>
net_work_fun::request_send_with_sendid_with_header_img_with_upload_url_pro_delegate(
    const std::string& userId, const std::shared_ptr<const gfx::Image>& image,
    const std::string& uploadUrl, std::function<void(double)> progress) {
    // A null image or a failed JPEG encoding gives nullopt before any request is made.
    if (!image) return std::nullopt;
    std::string jpeg = image->encodeJPEG(0.95f);
    if (jpeg.empty()) return std::nullopt;
    net::Request request = net::Request::postMultipart(
        uploadUrl, uploadForm(userId, net::MultipartPart::file(
                                          "opus", std::move(jpeg),
                                          getPrefixDateScript_header() + ".jpg", "image/jpeg")));
    request.timeoutSeconds = request_envelope::effective_timeout(30);
    return upload(std::move(request), std::move(progress));
}

void net_work_fun::down_load_icon_image(const Json& files) {
    // Keys are addresses and values are file names; a non-object argument starts nothing.
    if (!files.is_object()) return;
    auto queue = fnd::dispatch::serial("image_down_load");
    // files is captured by copy, so the caller's value may go away before the queue runs.
    queue->async([files] {
        for (const auto& [url, name] : files.items()) {
            // File names come with the data: each must stay a plain name inside Documents.
            if (!name.is_string() || !fnd::file::isSafeName(name.get<std::string>())) continue;
            std::string path = fnd::Sandbox::documentsPath(name.get<std::string>());
            // A file already present is never fetched again, whatever its contents.
            if (fnd::file::exists(path)) continue;
            net::Response answer = picture_http::client().send(net::Request::get(url));
            // Failed, non-200, too short or unrecognised bodies are skipped silently, and the loop
            // moves on to the next address.
            if (!answer.ok() || answer.status != 200 || answer.body.size() < kMinimumIconBytes ||
                !local_picture::is_picture(answer.body))
                continue;
            fnd::file::writeAtomic(path, answer.body);
        }
    });
}

Json net_work_fun::request_icon_name_with_send_id(const std::string& userId) {
    const bool wifi = NetworkUnit::sharedInstance()->isWifiEnable();
    // Wi-Fi selects the WifiApi base, otherwise the Api base.
    std::string address =
        service_host::base(wifi ? service_host::Role::WifiApi : service_host::Role::Api) +
        kUserInfoPath + fnd::str::percentEscape(userId);
    // A POST without a body: the user id and the hash ride in the query.
    net::Request request;
    request.method = "POST";
    // The hash covers the full address, escaped user id included, and is appended as "&hash=".
    request.url = address + "&hash=" + uploadHash(address);
    request.timeoutSeconds = request_envelope::effective_timeout(5);
    net::Response answer = net::HttpClient::shared().send(request);
    Json result = Json::object();
    if (!answer.ok() || answer.status != 200) return result;
    auto body = fnd::json::parse(answer.body);
    // Anything but code "0" returns the empty object; the name and the icon come from data.value.
    if (!body || fnd::json::text(*body, "code") != "0") return result;
    const Json& value = fnd::json::member(fnd::json::member(*body, "data"), "value");
    // Each of "name" and "icon" is set only when value is an object holding that member, so either
    // may be absent.
    if (value.is_object() && value.contains("nickname"))
        result["name"] = fnd::json::text(value, "nickname");
    if (value.is_object() && value.contains("icon"))
        result["icon"] = fnd::json::text(value, "icon");
    return result;
}

bool net_work_fun::upload_data_with_send_id_rec_id_with_data_cause_remark(
    const std::string& sendId, const std::string& recId, const std::string& data,
    const std::string& cause, const std::string& remark) {
    // recId is sent as the reported user (to_informer) and sendId as the reporter (by_informer).
    net::Request request = net::Request::postForm(
        service_host::url(service_host::Role::Api, kComplaintPath), {{"data", data},
                                                                     {"to_informer", recId},
                                                                     {"by_informer", sendId},
                                                                     {"cause", cause},
                                                                     {"remark", remark}});
    request.timeoutSeconds = request_envelope::effective_timeout(15);
    net::Response answer = net::HttpClient::shared().send(request);
    if (!answer.ok() || answer.status != 200) return false;
    auto body = fnd::json::parse(answer.body);
    // True only for a JSON object answer whose code is "0".
    return body && body->is_object() && body->contains("code") &&
           fnd::json::text(*body, "code") == "0";
}

bool net_work_fun::upload_date_with_token(const Json& values) {
    std::vector<std::string> items;
    // A non-object argument adds no items, but the model pair is still sent.
    if (values.is_object()) {
        // Values are escaped: a space or "&" in one must not break the query.
        for (const auto& [key, value] : values.items())
            items.push_back(fnd::str::percentEscape(key) + "=" +
                            fnd::str::percentEscape(fnd::json::textValue(value)));
    }
    items.push_back("model=" + fnd::str::percentEscape(CLReporting::deviceHardwareModel()));
    net::Request request = net::Request::get(
        service_host::url(service_host::Role::Api, kActivityPath) + fnd::str::join(items, "&"));
    request.timeoutSeconds = request_envelope::effective_timeout(15);
    // The same request is sent up to three times, back to back, with no delay between attempts.
    for (int attempt = 0; attempt < 3; ++attempt) {
        net::Response answer = net::HttpClient::shared().send(request);
        if (answer.ok() && answer.status == 200) return true;
    }
    return false;
}

void net_work_fun::check_update_with_url_with_delegate_with_suc_with_fail(const std::string& url,
                                                                          ResponseHandler finished,
                                                                          ResponseHandler failed) {
    std::vector<std::pair<std::string, std::string>> fields = {
        {"osver", ui::Screen::main().systemVersion()},
        {"appver", fnd::Bundle::main().infoString("CFBundleShortVersionString")},
        {"modelver", CLReporting::deviceHardwareModel()}};
    auto userId = net_fun_instance()->_send_client_id();
    // user_id is added only while someone is signed in with a non-empty id.
    if (userId && !userId->empty()) fields.emplace_back("user_id", *userId);
    net::Request request = net::Request::postForm(url, std::move(fields));
    request.timeoutSeconds = request_envelope::effective_timeout(5);
    net::HttpClient::shared().sendAsync(std::move(request),
                                        [finished, failed](const net::Response& answer) {
                                            if (answer.ok()) {
                                                if (finished) finished(answer);
                                            } else if (failed) {
                                                failed(answer);
                                            }
                                        });
}

std::uint64_t net_work_fun::down_load_image_with_url_with_delegate_with_suc_with_fail(
    const std::string& url, ResponseHandler finished, ResponseHandler failed,
    std::function<void(double)> progress) {
    net::Request request = net::Request::get(url);
    request.timeoutSeconds = request_envelope::effective_timeout(5);
    // Progress here reports the download fraction, not the upload fraction the uploads use.
    if (progress)
        request.onProgress = [progress](const net::Progress& p) { progress(p.downloadFraction()); };
    // A null `finished` or `failed` handler is skipped; the request id comes from the picture
    // client.
    return picture_http::client().sendAsync(std::move(request),
                                            [finished, failed](const net::Response& answer) {
                                                if (answer.ok()) {
                                                    if (finished) finished(answer);
                                                } else if (failed) {
                                                    failed(answer);
                                                }
                                            });
}

}  // namespace zorvan
