#pragma once

#include <string>

namespace ui::served_address {

// The scheme the application process serves page requests its owner answers on. The web
// process hands such requests over to it.
inline constexpr const char* kScheme = "zorvan-served";

// "https://host:8443/a/b.js?x=1" -> "zorvan-served://<hex of https://host:8443>/a/b.js?x=1":
// the path stays as it was, so addresses relative to a served file stay among the served.
// "" for an address that is not http or https.
std::string wrap(const std::string& url);
// The reverse; "" for anything wrap did not make.
std::string unwrap(const std::string& served);

}  // namespace ui::served_address
