#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fnd {

// An absolute or relative URL split into its parts (RFC 3986). Parts are kept as written
// (percent-escapes included); queryItems() unescapes.
class URL {
public:
    static std::optional<URL> parse(const std::string& text);
    // Resolves a reference against a base ("../a.html", "//host/x", "?q=1").
    static std::optional<URL> resolve(const URL& base, const std::string& reference);

    const std::string& scheme() const { return scheme_; }  // lower case
    const std::string& user() const { return user_; }
    const std::string& host() const { return host_; }  // lower case
    std::optional<int> port() const { return port_; }
    int effectivePort() const;  // the port, or 80/443 for http/https, -1 otherwise
    const std::string& path() const { return path_; }
    const std::optional<std::string>& query() const { return query_; }
    const std::optional<std::string>& fragment() const { return fragment_; }
    std::vector<std::pair<std::string, std::string>> queryItems() const;
    std::optional<std::string> queryValue(const std::string& name) const;
    bool isAbsolute() const { return !scheme_.empty(); }
    std::string lastPathComponent() const;
    std::string pathExtension() const;

    std::string absoluteString() const;
    // scheme://host[:port]
    std::string origin() const;

    URL withQueryItems(const std::vector<std::pair<std::string, std::string>>& items) const;

private:
    std::string scheme_, user_, host_, path_;
    bool hasAuthority_ = false;
    std::optional<int> port_;
    std::optional<std::string> query_, fragment_;
};

}  // namespace fnd
