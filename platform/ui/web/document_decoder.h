#pragma once

#include <string>

namespace ui {

// Text of a page or script turned into UTF-8, or why it could not be.
struct DecodedText {
    bool ok = false;
    std::string text;     // UTF-8, without a byte order mark
    std::string charset;  // the character set it was read in, lower case
    std::string error;
};

// Finds the character set of a fetched page or script and converts its bytes to UTF-8 (iconv).
// Bytes that are not valid in their character set are a failure, never replaced silently.
class DocumentDecoder {
  public:
    // "text/html; charset=GBK" -> "text/html" and "gbk"; "" when absent.
    static std::string mimeType(const std::string& contentType);
    static std::string charset(const std::string& contentType);

    // A page: the header's charset, else a byte order mark, else a <meta> charset within the
    // first 1024 bytes, else UTF-8.
    static DecodedText decodeHtml(const std::string& bytes, const std::string& contentType);
    // Other text: the header's charset, else a byte order mark, else `fallback` (UTF-8 when "").
    static DecodedText decodeText(const std::string& bytes, const std::string& contentType,
                                  const std::string& fallback = "");
    // Bytes in a named character set.
    static DecodedText convert(const std::string& bytes, const std::string& charset);
};

}  // namespace ui
