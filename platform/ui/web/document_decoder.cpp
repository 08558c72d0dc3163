/*
 * Turns fetched page or script bytes into UTF-8 text. The public entry points take the charset
 * from a Content-Type value. decodeWith then chooses, in turn, a byte order mark, that charset, an
 * optional <meta> declaration and a fallback, and hands the bytes to convert. convert validates
 * UTF-8 as it stands and runs every other charset through iconv, mapping a few web names to iconv
 * names first. Each path returns a DecodedText whose ok flag and error say whether conversion
 * succeeded.
 */
#include "ui/web/document_decoder.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string_view>

#include "fnd/str.h"

namespace ui {

namespace {

std::string decoderLower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string decoderTrimmed(std::string_view text) {
    auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
    };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

// The value after "charset=" in a header or a meta content, unquoted; "" when none.
std::string charsetParameter(std::string_view text) {
    // The text is lower-cased first, so "Charset" matches and the returned name is lower case.
    // Only the first "charset" in the text is examined.
    std::string low = decoderLower(text);
    auto at = low.find("charset");
    if (at == std::string::npos) return "";
    at += 7;
    while (at < low.size() && (low[at] == ' ' || low[at] == '\t'))
        ++at;
    // Spaces and tabs are allowed on both sides of '='. Text such as "charset utf-8", with no '=',
    // yields "".
    if (at >= low.size() || low[at] != '=') return "";
    ++at;
    while (at < low.size() && (low[at] == ' ' || low[at] == '\t'))
        ++at;
    // A leading quote is consumed and remembered, so the value runs to the matching quote. Without
    // a quote, the value stops at ';', a space or tab, '>', '/' or a quote; for example,
    // charset="windows-1251" yields windows-1251.
    char quote = at < low.size() && (low[at] == '"' || low[at] == '\'') ? low[at++] : 0;
    auto end = at;
    auto stops = [quote](char c) {
        if (quote) return c == quote;
        return c == ';' || c == ' ' || c == '\t' || c == '>' || c == '/' || c == '"' || c == '\'';
    };
    while (end < low.size() && !stops(low[end]))
        ++end;
    // If a quote is never closed, the value runs to the end of the text.
    return decoderTrimmed(std::string_view(low).substr(at, end - at));
}

// Web names of character sets to the names iconv knows, where they differ.
std::string iconvName(const std::string& charset) {
    // GB18030 covers the older Chinese encodings, so pages labelled with those names still decode.
    // Latin-1 and ASCII labels are read as windows-1252, which also gives characters to bytes 0x80
    // to 0x9F.
    if (charset == "gb2312" || charset == "gbk" || charset == "x-gbk") return "GB18030";
    if (charset == "iso-8859-1" || charset == "latin1" || charset == "us-ascii" ||
        charset == "ascii")
        return "WINDOWS-1252";
    return charset;
}

bool isUtf8Name(const std::string& charset) {
    // An empty name counts as UTF-8, so convert treats a missing charset as UTF-8 too.
    return charset.empty() || charset == "utf-8" || charset == "utf8" ||
           charset == "unicode-1-1-utf-8";
}

// Charset named by a byte order mark, and the mark's length.
std::string bomCharset(const std::string& bytes, std::size_t* length) {
    // compare against a string shorter than the mark is non-zero, so short or empty input simply
    // has no mark. The comma expression stores the length and returns the name in one statement.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return *length = 3, "utf-8";
    if (bytes.compare(0, 2, "\xFE\xFF") == 0) return *length = 2, "utf-16be";
    if (bytes.compare(0, 2, "\xFF\xFE") == 0) return *length = 2, "utf-16le";
    return *length = 0, "";
}

// <meta charset="x"> or <meta http-equiv="Content-Type" content="...; charset=x"> near the top.
std::string metaCharset(const std::string& bytes) {
    // Only the first 1024 bytes are scanned. A <meta tag cut off by that limit has no '>', which
    // ends the search.
    std::string head = decoderLower(std::string_view(bytes).substr(0, 1024));
    std::size_t at = 0;
    while ((at = head.find("<meta", at)) != std::string::npos) {
        auto end = head.find('>', at);
        if (end == std::string::npos) break;
        // charsetParameter handles both forms: a charset attribute, and charset= inside a content
        // value.
        auto found = charsetParameter(std::string_view(head).substr(at, end - at));
        if (!found.empty()) return found;
        at = end;
    }
    return "";
}

DecodedText decodeWith(const std::string& bytes, const std::string& headerCharset,
                       const std::string& fallback, bool sniffMeta) {
    std::size_t bomLength = 0;
    std::string bom = bomCharset(bytes, &bomLength);
    // The mark is stripped whichever charset is finally chosen, so the decoded text never starts
    // with it.
    std::string body = bytes.substr(bomLength);
    // A byte order mark outranks the Content-Type charset and the meta tag. A UTF-8 mark sent with
    // a windows-1252 header still decodes as UTF-8.
    if (!bom.empty()) return DocumentDecoder::convert(body, bom);
    if (!headerCharset.empty()) return DocumentDecoder::convert(body, headerCharset);
    if (sniffMeta) {
        auto meta = metaCharset(body);
        // A page cannot declare itself UTF-16 in ASCII; browsers read it as UTF-8 then.
        if (!meta.empty() && meta.rfind("utf-16", 0) != 0)
            return DocumentDecoder::convert(body, meta);
    }
    // With no mark, header or usable meta, the fallback applies; an empty fallback means UTF-8.
    return DocumentDecoder::convert(body, fallback.empty() ? "utf-8" : fallback);
}

}  // namespace

std::string DocumentDecoder::mimeType(const std::string& contentType) {
    // Takes everything before the first ';' (the whole string when there is none, since npos as a
    // length takes the rest), then lower-cases and trims it. " Text/HTML ; charset=x" gives
    // "text/html".
    return decoderTrimmed(decoderLower(std::string_view(contentType).substr(0, contentType.find(';'))));
}

std::string DocumentDecoder::charset(const std::string& contentType) {
    auto semicolon = contentType.find(';');
    // Searching only after the ';' keeps the type itself from being taken for a charset parameter.
    if (semicolon == std::string::npos) return "";
    return charsetParameter(std::string_view(contentType).substr(semicolon + 1));
}

DecodedText DocumentDecoder::decodeHtml(const std::string& bytes, const std::string& contentType) {
    // Only HTML consults a <meta> charset, and its empty fallback ends at UTF-8.
    return decodeWith(bytes, charset(contentType), "", true);
}

DecodedText DocumentDecoder::decodeText(const std::string& bytes, const std::string& contentType,
                                        const std::string& fallback) {
    // Other text never sniffs <meta>, so the caller's fallback decides when the header and mark
    // are silent.
    return decodeWith(bytes, charset(contentType), fallback, false);
}

DecodedText DocumentDecoder::convert(const std::string& bytes, const std::string& charsetName) {
    DecodedText result;
    result.charset = decoderLower(charsetName);
    // UTF-8 is validated, not converted, and valid bytes are copied through unchanged.
    if (isUtf8Name(result.charset)) {
        result.charset = "utf-8";
        result.ok = fnd::str::isValidUtf8(bytes);
        if (result.ok)
            result.text = bytes;
        else
            result.error = "the text is not valid UTF-8";
        return result;
    }
    // iconv_open returns (iconv_t)-1 when it cannot convert from that charset.
    iconv_t cd = iconv_open("UTF-8", iconvName(result.charset).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        result.error = "unknown character set \"" + result.charset + "\"";
        return result;
    }
    // Twice the input plus 16 bytes is a first guess at the size; E2BIG grows it inside the loop.
    std::string out(bytes.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    std::size_t written = 0;
    bool failed = false;
    while (inLeft > 0) {
        char* outPtr = out.data() + written;
        std::size_t outLeft = out.size() - written;
        // iconv moves `in` and `outPtr` forward and lowers both counters. written is recomputed
        // from what is left, and outPtr is rebuilt on each pass because resizing may move the
        // buffer.
        std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        written = out.size() - outLeft;
        if (rc != static_cast<std::size_t>(-1)) continue;
        if (errno == E2BIG) {
            // resize keeps the bytes already written, so the next call continues after them in the
            // larger buffer.
            out.resize(out.size() * 2);
        } else {
            failed = true;  // EILSEQ or a sequence cut short at the end
            break;
        }
    }
    // Closed on both paths before the result is built.
    iconv_close(cd);
    if (failed) {
        result.error = "the text is not valid " + result.charset;
        return result;
    }
    // Cuts off the unused tail of the output buffer.
    out.resize(written);
    result.ok = true;
    result.text = std::move(out);
    return result;
}

}  // namespace ui
