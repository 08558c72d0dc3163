/*
 * Splits URL text into scheme, user, host, port, path, query and fragment, and keeps the text as
 * written. Resolves references against a base by the rules of RFC 3986 §5.2. parse works on a
 * string_view from the outside in: first the scheme, then the fragment, then the query, then the
 * authority, and what is left is the path. resolve parses the reference, takes each part from the
 * reference or from the base, and normalizes the path with removeDotSegments and mergePaths. The
 * accessors unescape only when they are called, and absoluteString puts the stored parts back
 * together.
 */
#include "fnd/url.h"

#include "fnd/str.h"

namespace fnd {

namespace {

bool isAlpha(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// RFC 3986 §5.2.4.
std::string removeDotSegments(std::string_view input) {
    std::string out;
    out.reserve(input.size());
    while (!input.empty()) {
        if (str::hasPrefix(input, "../")) {
            input.remove_prefix(3);
        } else if (str::hasPrefix(input, "./")) {
            input.remove_prefix(2);
        } else if (str::hasPrefix(input, "/./")) {
            // Only two characters are dropped, so the input keeps its leading slash: "/./b"
            // becomes "/b".
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (str::hasPrefix(input, "/../") || input == "/..") {
            // A size of 3 means the input is exactly "/..". For "/a/b" plus "/../c", out is cut
            // back to "/a", and "/c" is then appended, giving "/a/c".
            input = input.size() == 3 ? std::string_view("/") : input.substr(3);
            std::size_t slash = out.rfind('/');
            out.resize(slash == std::string::npos ? 0 : slash);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // The search starts after a leading slash, so each segment is copied together with its
            // own leading slash.
            std::size_t next = input.find('/', input[0] == '/' ? 1 : 0);
            if (next == std::string_view::npos) next = input.size();
            out.append(input.substr(0, next));
            input.remove_prefix(next);
        }
    }
    return out;
}

// RFC 3986 §5.2.3.
std::string mergePaths(bool baseHasAuthority, const std::string& basePath,
                       const std::string& refPath) {
    if (baseHasAuthority && basePath.empty()) return "/" + refPath;
    std::size_t slash = basePath.rfind('/');
    if (slash == std::string::npos) return refPath;
    // Keeps the base path up to and including its last slash: "/x/y.html" with "a.html" gives
    // "/x/a.html".
    return basePath.substr(0, slash + 1) + refPath;
}

}  // namespace

std::optional<URL> URL::parse(const std::string& text) {
    for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        // Bytes 0x80 and above pass this test, so raw UTF-8 is accepted.
        if (b <= 0x20 || b == 0x7F) return std::nullopt;  // spaces and controls must be escaped
    }
    URL url;
    std::string_view rest = text;

    // scheme ":" — only when the colon comes before any "/", "?" or "#".
    if (!rest.empty() && isAlpha(rest[0])) {
        std::size_t i = 1;
        while (i < rest.size() && (isAlpha(rest[i]) || isDigit(rest[i]) || rest[i] == '+' ||
                                   rest[i] == '-' || rest[i] == '.'))
            ++i;
        // A "/", "?" or "#" ends the scan before any colon, so "a/b:c" has no scheme and stays a
        // relative path.
        if (i < rest.size() && rest[i] == ':') {
            url.scheme_ = str::lower(rest.substr(0, i));
            rest.remove_prefix(i + 1);
        }
    }

    // The fragment is cut off before the query is looked for, so a "?" inside the fragment stays
    // in the fragment.
    if (std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
        url.fragment_ = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (std::size_t q = rest.find('?'); q != std::string_view::npos) {
        url.query_ = std::string(rest.substr(q + 1));
        rest = rest.substr(0, q);
    }

    if (str::hasPrefix(rest, "//")) {
        url.hasAuthority_ = true;
        rest.remove_prefix(2);
        std::size_t end = rest.find('/');
        std::string_view authority = rest.substr(0, end);
        // rest keeps the slash, so a path after an authority always starts with "/".
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);

        // The last "@" is used, so the user part may itself contain "@".
        if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
            url.user_ = std::string(authority.substr(0, at));
            authority.remove_prefix(at + 1);
        }
        std::string_view portText;
        if (!authority.empty() && authority[0] == '[') {
            // An IP literal keeps its brackets, as the host of RFC 3986 does.
            std::size_t close = authority.find(']');
            if (close == std::string_view::npos) return std::nullopt;
            url.host_ = str::lower(authority.substr(0, close + 1));
            std::string_view after = authority.substr(close + 1);
            if (!after.empty()) {
                if (after[0] != ':') return std::nullopt;
                portText = after.substr(1);
            }
        } else {
            // With no colon, substr(0, npos) takes the whole authority as the host.
            std::size_t colon = authority.rfind(':');
            url.host_ = str::lower(authority.substr(0, colon));
            if (colon != std::string_view::npos) portText = authority.substr(colon + 1);
            // A second colon ("a:b:80", "h:http:") leaves no host a server could have.
            if (url.host_.find_first_of("[]:") != std::string::npos) return std::nullopt;
        }
        // A bare trailing colon ("h:") leaves port_ unset.
        if (!portText.empty()) {
            int port = 0;
            for (char c : portText) {
                if (!isDigit(c)) return std::nullopt;
                port = port * 10 + (c - '0');
                // The check runs after each digit, so the value never passes 655359 and cannot
                // overflow int; "08080" gives 8080.
                if (port > 65535) return std::nullopt;
            }
            url.port_ = port;
        }
    }
    url.path_ = std::string(rest);
    return url;
}

std::optional<URL> URL::resolve(const URL& base, const std::string& reference) {
    auto ref = parse(reference);
    if (!ref) return std::nullopt;
    URL t;
    // A reference with its own scheme is taken whole, and only its path is normalized.
    if (!ref->scheme_.empty()) {
        t = *ref;
        t.path_ = removeDotSegments(ref->path_);
        return t;
    }
    t.scheme_ = base.scheme_;
    t.fragment_ = ref->fragment_;
    if (ref->hasAuthority_) {
        t.hasAuthority_ = true;
        t.user_ = ref->user_;
        t.host_ = ref->host_;
        t.port_ = ref->port_;
        t.path_ = removeDotSegments(ref->path_);
        t.query_ = ref->query_;
        return t;
    }
    t.hasAuthority_ = base.hasAuthority_;
    t.user_ = base.user_;
    t.host_ = base.host_;
    t.port_ = base.port_;
    if (ref->path_.empty()) {
        t.path_ = base.path_;
        // A reference of just "?" has an empty query that is present, and it replaces the base
        // query.
        t.query_ = ref->query_ ? ref->query_ : base.query_;
    } else {
        if (ref->path_[0] == '/')
            t.path_ = removeDotSegments(ref->path_);
        else
            t.path_ = removeDotSegments(mergePaths(base.hasAuthority_, base.path_, ref->path_));
        t.query_ = ref->query_;
    }
    return t;
}

int URL::effectivePort() const {
    // A port that was written out wins, even when it equals the scheme's default.
    if (port_) return *port_;
    if (scheme_ == "http") return 80;
    if (scheme_ == "https") return 443;
    return -1;
}

std::vector<std::pair<std::string, std::string>> URL::queryItems() const {
    std::vector<std::pair<std::string, std::string>> items;
    if (!query_) return items;
    auto unescape = [](std::string_view s) {
        auto u = str::percentUnescape(s);
        return u ? *u : std::string(s);
    };
    for (const std::string& piece : str::components(*query_, "&")) {
        // Empty pieces, as in "a=1&&b=2", are skipped. "+" is not turned into a space, and a piece
        // that does not unescape is kept as written.
        if (piece.empty()) continue;
        std::size_t eq = piece.find('=');
        if (eq == std::string::npos)
            items.emplace_back(unescape(piece), "");
        else
            items.emplace_back(unescape(std::string_view(piece).substr(0, eq)),
                               unescape(std::string_view(piece).substr(eq + 1)));
    }
    return items;
}

std::optional<std::string> URL::queryValue(const std::string& name) const {
    // Returns the first match, so later duplicates of a name are not seen.
    for (auto& [key, value] : queryItems())
        if (key == name) return value;
    return std::nullopt;
}

std::string URL::lastPathComponent() const {
    std::string_view p = path_;
    if (p.empty()) return {};
    // Trailing slashes are dropped, so "/a/b/" gives "b", while "///" shrinks to "/".
    while (p.size() > 1 && p.back() == '/')
        p.remove_suffix(1);
    if (p == "/") return "/";
    std::size_t slash = p.rfind('/');
    std::string_view last = slash == std::string_view::npos ? p : p.substr(slash + 1);
    auto u = str::percentUnescape(last);
    return u ? *u : std::string(last);
}

std::string URL::pathExtension() const {
    std::string last = lastPathComponent();
    std::size_t dot = last.rfind('.');
    // A leading dot, as in ".profile", gives no extension, and "a.tar.gz" gives "gz".
    if (dot == std::string::npos || dot == 0 || last == "/") return {};
    return last.substr(dot + 1);
}

std::string URL::absoluteString() const {
    std::string out;
    if (!scheme_.empty()) out += scheme_ + ":";
    if (hasAuthority_) {
        out += "//";
        if (!user_.empty()) out += user_ + "@";
        out += host_;
        if (port_) out += ":" + std::to_string(*port_);
    }
    out += path_;
    if (query_) out += "?" + *query_;
    if (fragment_) out += "#" + *fragment_;
    return out;
}

std::string URL::origin() const {
    // Uses the scheme and host as they are stored and adds no default port.
    std::string out = scheme_ + "://" + host_;
    if (port_) out += ":" + std::to_string(*port_);
    return out;
}

URL URL::withQueryItems(const std::vector<std::pair<std::string, std::string>>& items) const {
    URL copy = *this;
    if (items.empty()) {
        // An empty list removes the query, so absoluteString writes no "?".
        copy.query_.reset();
        return copy;
    }
    std::string query;
    for (const auto& [name, value] : items) {
        if (!query.empty()) query += '&';
        // percentEscape escapes "=" and "&", so names and values that contain them come back whole
        // through queryItems.
        query += str::percentEscape(name) + "=" + str::percentEscape(value);
    }
    copy.query_ = std::move(query);
    return copy;
}

}  // namespace fnd
