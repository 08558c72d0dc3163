#include "service/picture_http.h"

#include <atomic>
#include <mutex>

namespace zorvan {

namespace {

std::atomic<std::size_t> maxBytes{picture_http::kDefaultMaxBytes};

net::HttpClient& pictureHttpClient() {
    // Never destroyed: a download worker may still send while the program ends.
    static net::HttpClient* client = new net::HttpClient;
    return *client;
}

}  // namespace

net::HttpClient& picture_http::client() {
    net::HttpClient& client = pictureHttpClient();
    // The shared client's CA may be changed at run time (the settings, or a test's own CA).
    client.setCAFile(net::HttpClient::shared().caFile());
    client.setMaxBodySize(maxBytes.load());
    return client;
}

void picture_http::set_max_bytes(std::size_t bytes) {
    maxBytes = bytes;
}
std::size_t picture_http::max_bytes() {
    return maxBytes.load();
}

}  // namespace zorvan
