#pragma once

#include <string>

namespace ui::web_address {

// Whether the text starts with a scheme ("tmbrscheme:", "http:").
bool hasScheme(const std::string& text);
// The scheme in lower case, "" when none.
std::string scheme(const std::string& text);
// The address a page's reference names: an absolute one exactly as written (custom schemes
// keep the case and shape their owners gave them), a relative one resolved against the base.
// "" when it names nothing.
std::string resolve(const std::string& base, const std::string& reference);
// The origin of an http or https address as "scheme://host:port", the port always written
// (the form WebView's origin lists take); "" for any other address.
std::string origin(const std::string& url);

}  // namespace ui::web_address
