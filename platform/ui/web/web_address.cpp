/*
 * Parses scheme prefixes and resolves page references into absolute addresses through fnd::URL.
 * resolve trims the reference, returns it as written when it already has a scheme, and otherwise
 * resolves it against an absolute base. origin reduces http and https addresses to a scheme, host
 * and port form.
 */
#include "ui/web/web_address.h"

#include <cctype>

#include "fnd/url.h"

namespace ui::web_address {

namespace {

// Strips spaces, tabs, newlines, carriage returns and form feeds from both ends; all-space text
// gives "".
std::string trimmed(const std::string& text) {
    auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
    };
    std::size_t begin = 0, end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::size_t schemeLength(const std::string& text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == ':') return i;
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return 0;
    }
    return 0;
}

}  // namespace

bool hasScheme(const std::string& text) {
    return schemeLength(text) > 0;
}

std::string scheme(const std::string& text) {
    std::string out = text.substr(0, schemeLength(text));
    for (auto& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A base that fails to parse or is relative yields "", as does a failed resolution.
std::string resolve(const std::string& base, const std::string& reference) {
    std::string text = trimmed(reference);
    if (hasScheme(text)) return text;
    auto baseURL = fnd::URL::parse(base);
    if (!baseURL || !baseURL->isAbsolute()) return "";
    auto url = fnd::URL::resolve(*baseURL, text);
    return url ? url->absoluteString() : "";
}

std::string origin(const std::string& url) {
    auto parsed = fnd::URL::parse(url);
    if (!parsed || (parsed->scheme() != "http" && parsed->scheme() != "https") ||
        parsed->host().empty())
        return "";
    return parsed->scheme() + "://" + parsed->host() + ":" +
           std::to_string(parsed->effectivePort());
}

}  // namespace ui::web_address
