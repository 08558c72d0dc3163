/*
 * Maps http and https addresses onto the served scheme and back: wrap hex-encodes everything
 * before the path as the served host, keeping path and query, and unwrap decodes that host,
 * accepting only what wrap itself would make of it.
 */
#include "ui/web/webkit/served_address.h"

#include <cstring>

namespace ui::served_address {

namespace {

const char kHex[] = "0123456789abcdef";

// Only lowercase digits count, as wrap writes them; an uppercase one makes unwrap refuse.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Where the authority ends: at the path, the query or the fragment.
std::size_t authorityEnd(const std::string& url, std::size_t from) {
    std::size_t end = url.find_first_of("/?#", from);
    return end == std::string::npos ? url.size() : end;
}

}  // namespace

std::string wrap(const std::string& url) {
    std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) return "";
    std::string scheme = url.substr(0, schemeEnd);
    if (scheme != "http" && scheme != "https") return "";
    std::size_t end = authorityEnd(url, schemeEnd + 3);
    if (end == schemeEnd + 3) return "";
    std::string wrapped = std::string(kScheme) + "://";
    for (std::size_t i = 0; i < end; ++i) {
        auto byte = static_cast<unsigned char>(url[i]);
        // Each byte becomes two digits, high half first: 'h' (0x68) gives "68".
        wrapped += kHex[byte >> 4];
        wrapped += kHex[byte & 15];
    }
    std::string rest = url.substr(end);
    // The fragment is never sent.
    rest = rest.substr(0, rest.find('#'));
    return wrapped + (rest.empty() || rest[0] != '/' ? "/" + rest : rest);
}

std::string unwrap(const std::string& served) {
    std::string prefix = std::string(kScheme) + "://";
    if (served.compare(0, prefix.size(), prefix) != 0) return "";
    std::size_t end = authorityEnd(served, prefix.size());
    std::size_t length = end - prefix.size();
    if (length == 0 || length % 2 != 0) return "";
    std::string origin;
    for (std::size_t i = prefix.size(); i < end; i += 2) {
        int high = hexValue(served[i]), low = hexValue(served[i + 1]);
        if (high < 0 || low < 0) return "";
        origin += static_cast<char>(high * 16 + low);
    }
    if (wrap(origin + "/").compare(0, end, served, 0, end) != 0) return "";
    std::string rest = served.substr(end);
    rest = rest.substr(0, rest.find('#'));
    return origin + (rest.empty() ? "/" : rest);
}

}  // namespace ui::served_address
