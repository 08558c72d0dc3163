#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorvan {

// What the scanners make of a scanned text. Scanned texts come from outside: only a share card
// code and web addresses are acted on, and neither is rewritten beyond the card link.
namespace qrcode_scan_text {

// The in-application link of a share card code (a text holding "share_card" whose last "/"
// component is the user id), percent-escaped so the id stays one query value; nullopt for any
// other text.
std::optional<std::string> cardLink(std::string_view text);
// A text beginning with "http".
bool isWebText(std::string_view text);

}  // namespace qrcode_scan_text

}  // namespace zorvan
