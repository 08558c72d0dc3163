#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/http_server.h"

namespace zorvan::testing {

// Scripted answers.
Reply typedReply(std::string body, std::string contentType);
Reply delayedReply(std::string body, double seconds);
Reply chunkedReply(std::string body);
Reply cutReply(std::string body, std::size_t after);

// A loopback HTTPS stand-in of the maker's in-house services (test CA). Every base of the
// library's settings points at it, each under its own path prefix, and every path the library
// calls answers from tests/fixtures/maker_service/. Requests are recorded by the server (query,
// form fields in order, multipart parts, headers); a test scripts another answer for a path with
// answer(): a status, a delay, a dropped connection, a cut body, a chunked body.
class MakerServiceStandin {
  public:
    // Base paths of the roles (the Wi-Fi hosts add "/wifi" in front).
    static constexpr const char* kMobile = "/mapi";
    static constexpr const char* kApi = "/api";
    static constexpr const char* kUpload = "/upload";
    static constexpr const char* kLight = "/light";
    static constexpr const char* kAlbum = "/album/opus.php";
    static constexpr const char* kTopicWeb = "/topicweb";
    static constexpr const char* kCatalogue = "/catalogue";
    static constexpr const char* kUserAgent = "MakerTest/2.0";
    static constexpr const char* kRegistrationText = "0123456789abcdef0123456789abcdef012345678";
    static constexpr const char* kAlbumPrefix = "test_alb_#";
    static constexpr const char* kGameSuffix = "tst_sfx_9";
    static constexpr const char* kXxteaKey = "TRQM*&^%527364;:";

    MakerServiceStandin();

    // Points the bundle's settings at the stand-in (the caller trusts TestCA::shared() in the
    // HTTP client: this library does not link the network layer).
    void install();
    HttpServer& server() { return server_; }
    std::string url(const std::string& path) const { return server_.url(path); }

    // Replaces the answer of a path (also under the Wi-Fi prefix).
    void answer(const std::string& path, Reply reply);
    void answer(const std::string& path, HttpServer::Handler handler);
    // A fixture of tests/fixtures/maker_service/ with "{{BASE}}" replaced by the escaped base URL.
    std::string fixture(const std::string& name) const;
    std::vector<RecordedRequest> requestsTo(const std::string& path) const;
    // Form fields of a request in order, from a URL-encoded body or the multipart parts.
    static std::vector<std::pair<std::string, std::string>> fields(const RecordedRequest& r);

    // A generated XML frame catalogue of n frames (five pictures, or nine when long, and three
    // texts each); every `festivalEvery`-th frame is a festival frame (long="3"), 0 for none.
    static std::string framesXml(int n, int festivalEvery, bool longFrames);
    // A generated decorations catalogue of n frames with two resource groups each.
    static std::string decorateXml(int n);

  private:
    HttpServer server_;
};

}  // namespace zorvan::testing
