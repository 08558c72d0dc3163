#pragma once

#include <string>

namespace net {

// A User-Agent header value: products ("name" or "name/version") and bracketed comments. Text
// that is neither (a word with ":" or "@", a stray bracket, characters outside printable
// ASCII) is kept as a comment of its own, so a web engine that checks the header takes it
// whole instead of refusing it.
std::string userAgentHeaderValue(const std::string& text);

}  // namespace net
