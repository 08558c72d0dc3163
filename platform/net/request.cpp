/*
 * Builds request values and derives what they send: progress fractions from byte counts, text and
 * file parts for multipart forms, named constructors that set the method, URL and body kind
 * together, chained header additions, and the URL-encoded form body.
 */
#include "net/request.h"

#include "fnd/str.h"

namespace net {

// Divides only when a total is known: 512 of 2048 bytes gives 0.25, and a total of 0 gives 0
// instead of a division by zero.
double Progress::uploadFraction() const {
    return bytesToSend ? static_cast<double>(bytesSent) / static_cast<double>(bytesToSend) : 0.0;
}

double Progress::downloadFraction() const {
    return bytesToReceive ? static_cast<double>(bytesReceived) / static_cast<double>(bytesToReceive)
                          : 0.0;
}

// filename and contentType stay empty, which marks a text field.
MultipartPart MultipartPart::text(std::string name, std::string value) {
    MultipartPart part;
    part.name = std::move(name);
    part.data = std::move(value);
    return part;
}

// filePath stays empty, so the given bytes are sent as the file's content.
MultipartPart MultipartPart::file(std::string name, std::string bytes, std::string filename,
                                  std::string contentType) {
    MultipartPart part;
    part.name = std::move(name);
    part.data = std::move(bytes);
    part.filename = std::move(filename);
    part.contentType = std::move(contentType);
    return part;
}

// The method stays GET and bodyKind stays None from the defaults.
Request Request::get(std::string url) {
    Request r;
    r.url = std::move(url);
    return r;
}

// Each POST constructor sets the method and bodyKind together, so the filled body field always
// matches the kind.
Request Request::postForm(std::string url,
                          std::vector<std::pair<std::string, std::string>> fields) {
    Request r;
    r.method = "POST";
    r.url = std::move(url);
    r.bodyKind = BodyKind::Form;
    r.formFields = std::move(fields);
    return r;
}

Request Request::postMultipart(std::string url, std::vector<MultipartPart> parts) {
    Request r;
    r.method = "POST";
    r.url = std::move(url);
    r.bodyKind = BodyKind::Multipart;
    r.parts = std::move(parts);
    return r;
}

Request Request::postBody(std::string url, std::string body, std::string contentType) {
    Request r;
    r.method = "POST";
    r.url = std::move(url);
    r.bodyKind = BodyKind::Plain;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

// Appends, so a repeated name is sent twice rather than replaced; it returns the request so calls
// chain, as in Request::get(u).header(a, b).header(c, d).
Request& Request::header(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

// Fields are joined in order with '&', each name and value percent-escaped. Fields a=1 and b=2
// give "a=1&b=2", and no fields give an empty string.
std::string Request::encodedForm() const {
    std::string out;
    for (const auto& [name, value] : formFields) {
        if (!out.empty()) out += '&';
        out += fnd::str::percentEscape(name);
        out += '=';
        out += fnd::str::percentEscape(value);
    }
    return out;
}

}  // namespace net
