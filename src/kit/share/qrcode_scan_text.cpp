/*
 * Turns scanned texts into actions: a text holding "share_card" becomes an in-application link,
 * and only texts starting with "http" count as web text.
 */
#include "kit/share/qrcode_scan_text.h"

#include "fnd/str.h"

namespace zorvan::qrcode_scan_text {

std::optional<std::string> cardLink(std::string_view text) {
    if (!fnd::str::contains(text, "share_card")) return std::nullopt;
    const std::size_t slash = text.rfind('/');
    // With no "/", the whole text is the id; a trailing "/" gives an empty id.
    std::string_view id = slash == std::string_view::npos ? text : text.substr(slash + 1);
    return "zorvan://goto?user_id=" + fnd::str::percentEscape(id) + "&pid=1220025&type=inner_app";
}

bool isWebText(std::string_view text) {
    return fnd::str::hasPrefix(text, "http");
}

}  // namespace zorvan::qrcode_scan_text
