/*
 * Checks what HtmlDocument::parse pulls out of a page: the scripts that would run, the title and
 * the base href. scriptsOf flattens each script into a tagged string so that a whole list compares
 * in one expectation. The script cases expect document order and only classic script types. They
 * expect nothing from noscript or template, src to take precedence over inline text, and scripts
 * after the body to count. A last test pins the line number recorded for an inline script.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/web/html_document.h"

namespace {

using ui::HtmlDocument;

// Scripts as "inline:<text>" or "src:<address>", in the order the page gives them.
std::vector<std::string> scriptsOf(const HtmlDocument& document) {
    std::vector<std::string> out;
    for (const auto& script : document.scripts())
        out.push_back(script.isExternal() ? "src:" + script.src : "inline:" + script.source);
    return out;
}

TEST(HtmlDocumentTest, FindsTheScriptsThatRunInDocumentOrder) {
    struct Case {
        const char* name;
        std::string html;
        std::vector<std::string> scripts;
    };
    // In the second case, neither the escaped "<\/script>" nor "</div>" inside the string ends the
    // script; only the literal "</script>" does. The src ' /x.js ' is expected trimmed, and an
    // empty src gives no entry at all.
    const std::vector<Case> cases = {
        {"inline and src interleaved",
         "<html><head><script>a()</script><script src='/b.js'></script></head>"
         "<body><p>x</p><script type='text/javascript'>c()</script></body></html>",
         {"inline:a()", "src:/b.js", "inline:c()"}},
        {"an end tag inside a string is the script's end only when it is written out",
         "<script>var s = '<\\/script>'; var t = '</div>';</script><script>d()</script>",
         {"inline:var s = '<\\/script>'; var t = '</div>';", "inline:d()"}},
        {"types that are not classic script are left alone",
         "<script type='text/template'><b>x</b></script><script type='module'>m()</script>"
         "<script type='application/json'>{}</script><script type='TEXT/JAVASCRIPT'>ok()</script>",
         {"inline:ok()"}},
        {"inert content does not run",
         "<body><noscript><script>no()</script></noscript><template><script>no()</script></"
         "template>"
         "<script>yes()</script>",
         {"inline:yes()"}},
        {"src wins over inline text; an empty src runs nothing",
         "<script src=' /x.js '>ignored()</script><script src=''></script>",
         {"src:/x.js"}},
        {"scripts after the body still count",
         "<body></body><script>late()</script>",
         {"inline:late()"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scriptsOf(HtmlDocument::parse(c.html)), c.scripts) << c.name;
    }
}

TEST(HtmlDocumentTest, ReadsTitleAndBaseAsThePageGivesThem) {
    struct Case {
        std::string html;
        std::string title;
        std::string base;
    };
    // The title's whitespace runs collapse to one space and its ends are trimmed, so "\n  Shoot
    // plans \t" → "Shoot plans". Entities are decoded, only the first title counts, and a title
    // inside svg is not the page's. The first base wins and is kept as written, not resolved.
    const std::vector<Case> cases = {
        {"<title>\n  Shoot   plans \t</title>", "Shoot plans", ""},
        {"<title>A &amp; B &lt;3</title><title>second</title>", "A & B <3", ""},
        {"<head><base href='http://h/app/'><base href='/other/'></head>", "", "http://h/app/"},
        {"<title>模特 预约</title>", "模特 预约", ""},
        {"<svg><title>icon</title></svg>", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        auto document = HtmlDocument::parse(c.html);
        EXPECT_EQ(document.title(), c.title) << c.html;
        EXPECT_EQ(document.baseHref(), c.base) << c.html;
    }
}

TEST(HtmlDocumentTest, GivesTheLineWhereInlineScriptStarts) {
    auto document = HtmlDocument::parse("<html>\n<head>\n<script>\nfail()</script>");
    ASSERT_EQ(document.scripts().size(), 1u);
    EXPECT_EQ(document.scripts()[0].line, 3);
}

}  // namespace
