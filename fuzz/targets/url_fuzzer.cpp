// Addresses from outside (links in pages and messages, redirects, QR codes): parsed, printed,
// their query read, and resolved as references against a page's address.
#include <cstdint>
#include <string>

#include "fnd/url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    // The first line is the address, the rest a reference against it.
    std::string reference;
    if (auto newline = text.find('\n'); newline != std::string::npos) {
        reference = text.substr(newline + 1);
        text.resize(newline);
    }
    auto url = fnd::URL::parse(text);
    if (!url) return 0;
    url->queryItems();
    url->queryValue("id");
    url->lastPathComponent();
    url->pathExtension();
    url->effectivePort();
    url->origin();
    std::string printed = url->absoluteString();
    // What is printed reads back as an address.
    if (!fnd::URL::parse(printed)) __builtin_trap();
    url->withQueryItems({{"from", "分享"}, {"a b", "1&2"}});
    if (auto resolved = fnd::URL::resolve(*url, reference)) resolved->absoluteString();
    return 0;
}
