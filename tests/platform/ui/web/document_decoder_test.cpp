/*
 * Checks that DocumentDecoder turns raw page bytes into UTF-8 text and reports the character set
 * it used. The set is chosen first by byte order mark, then by the Content-Type header, then by a
 * meta tag, and otherwise is UTF-8. Invalid bytes, cut-short sequences and unknown sets must fail
 * with a non-empty error. A second test covers scripts, which use the page's set only when it is
 * passed in, and the helpers that split a Content-Type value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/web/document_decoder.h"

namespace {

using ui::DocumentDecoder;

// "你好" in GB18030/GBK.
const std::string kGbkHello = "\xC4\xE3\xBA\xC3";

TEST(DocumentDecoderTest, ReadsPagesInTheirCharacterSet) {
    // The expected charset is lowercase even when the header writes it otherwise, as in "GBK" →
    // "gbk". On failure the text is expected to be empty, while charset still names the set that
    // was tried.
    struct Case {
        const char* name;
        std::string bytes;
        std::string contentType;
        bool ok;
        std::string text;
        std::string charset;
    };
    const std::vector<Case> cases = {
        {"UTF-8 without a declaration", "<p>你好</p>", "text/html", true, "<p>你好</p>", "utf-8"},
        {"GBK from the header", kGbkHello, "text/html; charset=GBK", true, "你好", "gbk"},
        {"GB2312 from a meta charset", "<meta charset=\"gb2312\">" + kGbkHello, "text/html", true,
         "<meta charset=\"gb2312\">你好", "gb2312"},
        {"from a meta http-equiv",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">" + kGbkHello, "",
         true, "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">你好", "gbk"},
        {"the header wins over the meta", "<meta charset=gbk>é", "text/html;charset=utf-8", true,
         "<meta charset=gbk>é", "utf-8"},
        {"a byte order mark wins and goes", "\xEF\xBB\xBFok", "text/html; charset=gbk", true, "ok",
         "utf-8"},
        {"Latin-1 as browsers read it", "caf\xE9", "text/html; charset=iso-8859-1", true, "café",
         "iso-8859-1"},
        {"invalid UTF-8 is a failure", "<p>\xC3\x28 \xFF</p>", "text/html", false, "", "utf-8"},
        {"a GBK sequence cut short is a failure", "x\xC4", "text/html; charset=gbk", false, "",
         "gbk"},
        {"an unknown character set is a failure", "x", "text/html; charset=x-no-such", false, "",
         "x-no-such"},
    };
    for (const auto& c : cases) {
        auto decoded = DocumentDecoder::decodeHtml(c.bytes, c.contentType);
        // Each expectation carries the case name so that a failing row can be identified.
        EXPECT_EQ(decoded.ok, c.ok) << c.name;
        EXPECT_EQ(decoded.text, c.text) << c.name;
        EXPECT_EQ(decoded.charset, c.charset) << c.name;
        // Only failures are required to carry an error; the error of a success is not checked.
        if (!c.ok) {
            EXPECT_FALSE(decoded.error.empty()) << c.name;
        }
    }
}

TEST(DocumentDecoderTest, ScriptsFallBackToThePagesCharacterSet) {
    EXPECT_EQ(DocumentDecoder::decodeText(kGbkHello, "application/javascript", "gbk").text, "你好");
    // With no third argument and no charset in the content type, the GBK bytes are read as UTF-8
    // and fail; nothing is guessed.
    EXPECT_FALSE(DocumentDecoder::decodeText(kGbkHello, "application/javascript").ok);
    // mimeType trims, lowercases and drops parameters. charset matches the parameter name in any
    // case and strips quotes.
    EXPECT_EQ(DocumentDecoder::mimeType(" Text/HTML ; charset=UTF-8"), "text/html");
    EXPECT_EQ(DocumentDecoder::charset("text/html; Charset=\"GBK\""), "gbk");
}

}  // namespace
