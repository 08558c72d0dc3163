#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace net {

// Upload and download progress of one request. The totals are 0 while unknown.
struct Progress {
    std::string uploadKey;
    std::uint64_t bytesSent = 0;
    std::uint64_t bytesToSend = 0;
    std::uint64_t bytesReceived = 0;
    std::uint64_t bytesToReceive = 0;

    // 0 to 1; 0 while the total is unknown.
    double uploadFraction() const;
    double downloadFraction() const;
};

// One part of a multipart form: a text field, or a file given as bytes or as a path on disk.
struct MultipartPart {
    std::string name;
    std::string data;         // the value or the file's bytes (when filePath is empty)
    std::string filePath;     // read while sending, when not empty
    std::string filename;     // the file name sent in Content-Disposition; none for a text field
    std::string contentType;  // none for a text field

    static MultipartPart text(std::string name, std::string value);
    static MultipartPart file(std::string name, std::string bytes, std::string filename,
                              std::string contentType);
};

// What a request carries as its body.
enum class BodyKind {
    None,       // no body (GET, or a POST without one)
    Form,       // application/x-www-form-urlencoded of formFields, in order
    Multipart,  // multipart/form-data of parts, in order
    Plain,      // body exactly as given, with contentType (no Content-Type when empty)
};

// A request for HttpClient. Only http and https addresses are accepted.
struct Request {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    BodyKind bodyKind = BodyKind::None;
    std::vector<std::pair<std::string, std::string>> formFields;
    std::vector<MultipartPart> parts;
    std::string body;
    std::string contentType;
    double timeoutSeconds = 10;  // a value of 0 or less means the default of 10 seconds
    std::string userAgent;       // the client's default when empty
    bool followRedirects = true;
    // Answers longer than this fail with BodyTooLarge as soon as they pass it; 0 leaves only the
    // client's cap, and a larger value does not raise that.
    std::size_t maxBodySize = 0;
    // Names the chat message whose upload progress this request reports.
    std::string uploadKey;
    // The origin ("https://host:port") of the page whose document asked for this request, as
    // the web engine read it; "" when the application itself asks. Not sent.
    std::string origin;
    // Called on the main run loop as bytes go out and come in (also for synchronous sends).
    std::function<void(const Progress&)> onProgress;

    static Request get(std::string url);
    static Request postForm(std::string url,
                            std::vector<std::pair<std::string, std::string>> fields);
    static Request postMultipart(std::string url, std::vector<MultipartPart> parts);
    static Request postBody(std::string url, std::string body, std::string contentType);

    Request& header(std::string name, std::string value);
    // The URL-encoded form body ("a=1&b=x%20y"), as sent for BodyKind::Form.
    std::string encodedForm() const;
};

}  // namespace net
