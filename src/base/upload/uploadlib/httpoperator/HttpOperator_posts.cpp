// Micro-blog posts, album uploads and the topic keyword report.
#include "base/upload/uploadlib/httpoperator/HttpOperator.h"
#include "base/upload/uploadlib/httpoperator/ServiceXmlDocument.h"
#include "fnd/json.h"
#include "fnd/log.h"
#include "fnd/str.h"

namespace zorvan {

namespace {

// A form with a file goes as multipart, one without as a URL-encoded body, fields in order.
void setFormBody(net::Request& request, std::vector<net::MultipartPart> parts) {
    // A part counts as a file when it has either a filename or a file path, so one such part among
    // many text fields is enough to switch the whole body to multipart.
    bool hasFile = false;
    for (const auto& p : parts)
        hasFile = hasFile || !p.filename.empty() || !p.filePath.empty();
    if (hasFile) {
        request.bodyKind = net::BodyKind::Multipart;
        // The parts move into the request whole, so each file part keeps its name, filename and
        // content type.
        request.parts = std::move(parts);
        return;
    }
    request.bodyKind = net::BodyKind::Form;
    // Without a file only each part's name and data carry over, as URL-encoded pairs in the same
    // order the parts were built.
    for (auto& p : parts)
        request.formFields.emplace_back(std::move(p.name), std::move(p.data));
}

}  // namespace

void HttpOperator::
    drosk_mblog_send_async_pwd_md5_cid_content_type_imageData_sendTime_tagTime_location_topic_fn_location_name(
        const std::string& uid, const std::string& pwdMd5, const std::string& cid,
        const std::string& content, const std::string& type, const std::string& imageData,
        const std::string& sendTime, const std::string& tagTime, const std::string& location,
        const std::string& topic, const std::string& fileName, const std::string& locationName) {
    // The replaced upload reports nothing.
    replace(Slot::Form, true, true);
    // Fields are sent in the order they are pushed here, and setFormBody keeps that order for
    // either body kind.
    std::vector<net::MultipartPart> parts;
    auto field = [&parts](const char* name, const std::string& value) {
        parts.push_back(net::MultipartPart::text(name, value));
    };
    field("uid", uid);
    field("pass", pwdMd5);
    field("content", content);
    field("ctype", type);
    field("stime", sendTime);
    field("ttime", tagTime);
    field("cid", cid);
    // A location of exactly "0,0" counts as no location, so neither gps nor location_name is sent.
    // location_name is only ever sent together with a gps value.
    if (!location.empty() && location != "0,0") {
        field("gps", location);
        if (!locationName.empty()) field("location_name", locationName);
    }
    if (!topic.empty()) field("classid", topic);
    // The picture is the only possible file part: with image data the post goes as multipart, and
    // without it as a URL-encoded form.
    if (!imageData.empty())
        parts.push_back(filePart("picture", imageData, fileName, "application/octet-stream"));
    // The token is the MD5 of uid, cid and content joined with no separators, followed by the
    // registration text.
    field("token", md5Hash(uid + cid + content + MakerServiceSettings::registrationText()));

    // With no client id nothing is built or sent. The delegate still hears of it, through
    // uploadTransportFailed with an empty request.
    std::string client = clientId();
    if (client.empty()) {
        uploadTransportFailed(HttpOperatorRequest{});
        return;
    }
    net::Request request =
        makeRequest("POST", base(MakerBase::Upload) + "/TinyBlog/weibo_post.php", 90, false);
    setFormBody(request, std::move(parts));
    attachProgress(request, false);
    // The client id rides along in the request's user info. mblogFinished handles any answer and
    // uploadTransportFailed a transport error.
    start(Slot::Form, std::move(request), tag(), {{"clientId", client}},
          &HttpOperator::mblogFinished, &HttpOperator::uploadTransportFailed);
}

// Success needs both status 200 and an XML result of exactly "0000". Anything else reaches the
// delegate as uploadFailed.
void HttpOperator::mblogFinished(const HttpOperatorRequest& r) {
    if (r.response.status != 200) {
        // A non-200 status becomes the error message as its plain number, for example "500".
        setErrMsg(std::to_string(r.response.status));
        withDelegate([this](HttpDelegate& d) { d.uploadFailed(*this, nullptr); });
        return;
    }
    ServiceXmlDocument doc = ServiceXmlDocument::parse(r.response.body);
    if (doc.text("//xml/result") == std::optional<std::string>("0000")) {
        nlohmann::json result = {{"result", "0000"}};
        if (auto id = doc.text("//xml/blog-id")) result["blog-id"] = *id;
        {
            // ret_dic_ is replaced under mutex_ before the delegate is called, so a delegate
            // reading it in uploadFinished sees this post's result and blog-id.
            std::lock_guard lock(mutex_);
            ret_dic_ = result;
        }
        withDelegate([this](HttpDelegate& d) { d.uploadFinished(*this, nullptr); });
        return;
    }
    // A message from the server takes precedence over the generic error text.
    if (auto message = doc.text("//xml/message"))
        setErrMsg(*message);
    else
        setError("unkonw error");
    withDelegate([this](HttpDelegate& d) { d.uploadFailed(*this, nullptr); });
}

void HttpOperator::uploadTransportFailed(const HttpOperatorRequest& r) {
    // Only a timeout gets its own message; every other transport error is reported with the
    // general network message.
    setError(r.response.error.code == net::TransportErrorCode::TimedOut ? "请求超时" : "网络错误");
    withDelegate([this](HttpDelegate& d) { d.uploadFailed(*this, nullptr); });
}

void HttpOperator::drosk_album_send_async_title_tag_name_description_set_name_item_type_image_path(
    const std::string& uid, const std::string& title, const std::string& tagName,
    const std::string& description, const std::string& setName, const std::string& itemType,
    const std::string& imagePath) {
    replace(Slot::Form, true, false);
    std::vector<net::MultipartPart> parts;
    auto field = [&parts](const char* name, const std::string& value) {
        parts.push_back(net::MultipartPart::text(name, value));
    };
    field("user_id", uid);
    // The hash is the MD5 of albumPrefix followed directly by the uid.
    field("user_id_hash", md5Hash(MakerServiceSettings::albumPrefix() + uid));
    field("title", title);
    field("tag_name", tagName);
    field("description", description);
    field("return_all", "1");
    field("item_type", itemType);
    field("set_name", setName);
    // The title is sent a second time, as the file name.
    field("file_name", title);
    if (!imagePath.empty()) {
        net::MultipartPart file =
            net::MultipartPart::file("opus", "", randomJpegName(), "image/jpeg");
        file.filePath = imagePath;
        parts.push_back(std::move(file));
    }
    net::Request request =
        makeRequest("POST", MakerServiceSettings::albumUploadAddress(), 120, false);
    setFormBody(request, std::move(parts));
    attachProgress(request, false);
    start(Slot::Form, std::move(request), tag(), nullptr, &HttpOperator::albumUploadFinished,
          &HttpOperator::uploadTransportFailed);
}

// The answer counts only when the status is 200 and the first three characters, lowercased, read
// "+ok". For example "+OK 42" passes, while "-ERR" or an empty body fails.
void HttpOperator::albumUploadFinished(const HttpOperatorRequest& r) {
    // Another status is reported as a failure too, so a caller never waits for nothing.
    bool accepted =
        r.response.status == 200 && fnd::str::lower(r.response.body.substr(0, 3)) == "+ok";
    // Unlike the micro-blog post, both delegate calls receive the request, so the delegate can
    // read the raw answer.
    withDelegate([this, &r, accepted](HttpDelegate& d) {
        if (accepted)
            d.uploadFinished(*this, &r);
        else
            d.uploadFailed(*this, &r);
    });
}

void HttpOperator::post_topic(const nlohmann::json& dictionary) {
    replace(Slot::Form, true, false);
    // A dictionary that is not an object sends both weibo and keywords as dumped null.
    nlohmann::json weibo =
        dictionary.is_object() ? fnd::json::member(dictionary, "weibo") : nullptr;
    nlohmann::json keywords =
        dictionary.is_object() ? fnd::json::member(dictionary, "keywords") : nullptr;
    net::Request request =
        makeRequest("POST", base(MakerBase::Api) + "/share_agent/callback_keywords.php", 30, false);
    request.bodyKind = net::BodyKind::Form;
    request.formFields = {{"weibo", fnd::json::dump(weibo)},
                          {"appname", kAppName},
                          {"keywords", fnd::json::dump(keywords)}};
    // The outcome only reaches the debug log. No delegate is told either way.
    start(
        Slot::Form, std::move(request), tag(), nullptr,
        [](HttpOperator&, const HttpOperatorRequest& r) {
            if (r.response.status == 200) fnd::log::debug("%@", r.response.body);
        },
        [](HttpOperator&, const HttpOperatorRequest&) { fnd::log::debug("话题回调失败！！"); });
}

}  // namespace zorvan
