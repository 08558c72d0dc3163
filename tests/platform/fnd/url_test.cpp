/*
 * Tests fnd::URL. parse splits text into scheme, user info, host, optional port, path, and
 * optional query and fragment, lowercases the scheme and host, and derives an effective port.
 * Malformed text yields no URL. absoluteString rebuilds the text, and resolve applies RFC 3986
 * reference resolution against a base. queryItems, queryValue and withQueryItems read and build
 * percent-encoded queries, and lastPathComponent and pathExtension split the path.
 */
#include "fnd/url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using fnd::URL;
using Items = std::vector<std::pair<std::string, std::string>>;

TEST(UrlTest, ParseTable) {
    struct Case {
        std::string text;
        std::string scheme, user, host;
        std::optional<int> port;
        std::string path;
        std::optional<std::string> query, fragment;
        // In these cases this is the explicit port, else 80 for http and 443 for https, and -1 for
        // every other scheme and for relative references.
        int effectivePort;
    };
    const std::optional<std::string> none;
    // Scheme and host are lowercased while path and fragment keep their case ("/a/B.php", "Top").
    // An IPv6 host keeps its brackets. A custom scheme with "//" gets a host and an empty path,
    // "mailto:" without "//" puts everything in the path, and "a/b:c" has no scheme because a
    // slash comes before the colon.
    const std::vector<Case> cases = {
        {"http://example.com", "http", "", "example.com", {}, "", none, none, 80},
        {"HTTPS://Api.Example.COM:8443/a/B.php?x=1&y=%E4%B8%AD#Top", "https", "", "api.example.com",
         8443, "/a/B.php", "x=1&y=%E4%B8%AD", "Top", 8443},
        {"https://u:p@h.cn/", "https", "u:p", "h.cn", {}, "/", none, none, 443},
        {"http://[::1]:8080/x", "http", "", "[::1]", 8080, "/x", none, none, 8080},
        {"http://[FE80::1]/", "http", "", "[fe80::1]", {}, "/", none, none, 80},
        {"http://h:/p", "http", "", "h", {}, "/p", none, none, 80},
        {"http://h/?", "http", "", "h", {}, "/", "", none, 80},
        {"zorvan://goto?pid=1220005&type=inner_app",
         "zorvan",
         "",
         "goto",
         {},
         "",
         "pid=1220005&type=inner_app",
         none,
         -1},
        {"mailto:a@b.cn", "mailto", "", "", {}, "a@b.cn", none, none, -1},
        {"file:///tmp/a.zip", "file", "", "", {}, "/tmp/a.zip", none, none, -1},
        {"../a.html?q#f", "", "", "", {}, "../a.html", "q", "f", -1},
        {"//cdn.cn/x.png", "", "", "cdn.cn", {}, "/x.png", none, none, -1},
        {"a/b:c", "", "", "", {}, "a/b:c", none, none, -1},
    };
    for (const auto& c : cases) {
        auto url = URL::parse(c.text);
        ASSERT_TRUE(url.has_value()) << c.text;
        EXPECT_EQ(url->scheme(), c.scheme) << c.text;
        EXPECT_EQ(url->user(), c.user) << c.text;
        EXPECT_EQ(url->host(), c.host) << c.text;
        EXPECT_EQ(url->port(), c.port) << c.text;
        EXPECT_EQ(url->path(), c.path) << c.text;
        EXPECT_EQ(url->query(), c.query) << c.text;
        EXPECT_EQ(url->fragment(), c.fragment) << c.text;
        EXPECT_EQ(url->effectivePort(), c.effectivePort) << c.text;
        // A URL counts as absolute exactly when parsing found a scheme.
        EXPECT_EQ(url->isAbsolute(), !c.scheme.empty()) << c.text;
    }

    // Refused: a port that is out of range or not numeric, a bracket left open or followed by
    // text, a space, a newline or DEL character, and a host still holding a colon.
    const std::vector<std::string> bad = {
        "http://h:99999/",
        "http://h:8x/",
        "http://[::1/",
        "http://[::1]x/",
        "http://a b/",
        "http://h/\n",
        "http://h\x7F/",
        // A host with a colon left in it once the port is taken off.
        "http://a:b:80/",
        "https://api.example.cn:http://user/info",
    };
    for (const auto& text : bad)
        EXPECT_FALSE(URL::parse(text).has_value()) << text;
}

TEST(UrlTest, AbsoluteStringRoundTrips) {
    const std::vector<std::string> texts = {
        "http://example.com",
        "https://u:p@h.cn:8443/a/b.php?x=1&y=%E4%B8%AD#top",
        "http://[::1]:8080/x?",
        "zorvan://goto?pid=1",
        "mailto:a@b.cn",
        "file:///tmp/a.zip",
        "../a.html?q#f",
        "//cdn.cn/x.png",
        "#only",
    };
    // Parsing then rebuilding gives the text back unchanged, including a trailing empty "?" and a
    // fragment-only reference.
    for (const auto& text : texts)
        EXPECT_EQ(URL::parse(text)->absoluteString(), text);
    // Only the scheme and host are lowercased on output; the path keeps "Path".
    EXPECT_EQ(URL::parse("HTTP://A.CN/Path")->absoluteString(), "http://a.cn/Path");
    // origin drops path and query; the explicit port 444 is kept, and a text with no port gets
    // none.
    EXPECT_EQ(URL::parse("https://h.cn:444/a?b")->origin(), "https://h.cn:444");
    EXPECT_EQ(URL::parse("https://h.cn/a?b")->origin(), "https://h.cn");
}

// RFC 3986 §5.4.
TEST(UrlTest, ResolveTable) {
    // Base from the RFC's example table, with a path parameter and a query so that each kind of
    // reference can be seen replacing or keeping them.
    const auto base = URL::parse("http://a/b/c/d;p?q");
    ASSERT_TRUE(base.has_value());
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../g", "http://a/g"},
        {"../../../g", "http://a/g"},
        {"../../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {".g", "http://a/b/c/.g"},
        {"g..", "http://a/b/c/g.."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"./g/.", "http://a/b/c/g/"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"},
        {"g#s/../x", "http://a/b/c/g#s/../x"},
        {"http:g", "http:g"},
    };
    for (const auto& [reference, expected] : cases) {
        auto resolved = URL::resolve(*base, reference);
        ASSERT_TRUE(resolved.has_value()) << reference;
        EXPECT_EQ(resolved->absoluteString(), expected) << reference;
    }

    // A base with an authority and an empty path merges under "/".
    EXPECT_EQ(URL::resolve(*URL::parse("https://h.cn"), "x.html")->absoluteString(),
              "https://h.cn/x.html");
    // A network-path reference keeps the base's scheme but takes host and port from the reference,
    // so 8443 is dropped.
    EXPECT_EQ(URL::resolve(*URL::parse("https://h.cn:8443/a/b"), "//cdn.cn/p")->absoluteString(),
              "https://cdn.cn/p");
    // A reference that fails to parse gives no result instead of a partial URL.
    EXPECT_FALSE(URL::resolve(*base, "http://h:bad/").has_value());
}

TEST(UrlTest, QueryItems) {
    // "%20" decodes to a space but "+" stays a plus. A bare key gets an empty value, and the empty
    // pair between "&&" is skipped. Only the first "=" splits, so "e" gets "x=y", and an invalid
    // escape "%zz" is kept literally.
    auto url = URL::parse("http://h/p?a=1&b=%E4%B8%AD%20x&c=1+2&flag&&d=&e=x=y&bad=%zz");
    ASSERT_TRUE(url.has_value());
    const Items expected = {
        {"a", "1"},   {"b", "\xE4\xB8\xAD x"}, {"c", "1+2"}, {"flag", ""}, {"d", ""},
        {"e", "x=y"}, {"bad", "%zz"}};
    EXPECT_EQ(url->queryItems(), expected);
    // A bare key answers an empty string; a key not present answers nullopt.
    EXPECT_EQ(url->queryValue("c"), "1+2");
    EXPECT_EQ(url->queryValue("flag"), "");
    EXPECT_EQ(url->queryValue("zzz"), std::nullopt);
    // A URL with no query has no items rather than one empty item.
    EXPECT_TRUE(URL::parse("http://h/p")->queryItems().empty());

    // withQueryItems replaces the old query whole and keeps the fragment. Space, "&", "=", "+" and
    // non-ASCII bytes are percent-encoded, so the value reads back unchanged at 250.
    auto built = URL::parse("https://h.cn/api?old=1#f")
                     ->withQueryItems({{"uid", "12"}, {"kw", "\xE4\xB8\xAD a&b=c+d"}});
    EXPECT_EQ(built.absoluteString(), "https://h.cn/api?uid=12&kw=%E4%B8%AD%20a%26b%3Dc%2Bd#f");
    EXPECT_EQ(built.queryValue("kw"), "\xE4\xB8\xAD a&b=c+d");
    // An empty item list removes the query entirely instead of leaving a bare "?".
    EXPECT_FALSE(built.withQueryItems({}).query().has_value());
}

TEST(UrlTest, PathComponents) {
    struct Case {
        std::string text, last, extension;
    };
    // A trailing slash is ignored when taking the last component, the root path answers "/", and
    // an empty path answers "". Components are percent-decoded. The extension is what follows the
    // last dot, and a name whose only dot leads it has none.
    const std::vector<Case> cases = {
        {"http://h/a/b.png?x=1", "b.png", "png"},
        {"http://h/a/b.tar.gz", "b.tar.gz", "gz"},
        {"http://h/a/dir/", "dir", ""},
        {"http://h/", "/", ""},
        {"http://h", "", ""},
        {"http://h/a/%E4%B8%AD.jpg", "\xE4\xB8\xAD.jpg", "jpg"},
        {"http://h/.hidden", ".hidden", ""},
    };
    for (const auto& c : cases) {
        auto url = URL::parse(c.text);
        ASSERT_TRUE(url.has_value()) << c.text;
        EXPECT_EQ(url->lastPathComponent(), c.last) << c.text;
        EXPECT_EQ(url->pathExtension(), c.extension) << c.text;
    }
}

}  // namespace
