/*
 * Wraps ICU text operations for UTF-8 strings: each function converts the input to an ICU
 * UnicodeString, runs one ICU operation on it and converts the result back to UTF-8. The two
 * transliterations go through ThreadTransliterator, which is built once per thread through a
 * thread_local, so no transliterator is shared and no lock is needed. If building one fails, its
 * wrapper stays empty and the text passes through unchanged. Title-casing and trimming work on the
 * UnicodeString directly.
 */
#include "fnd/text_transform.h"

#include <unicode/locid.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>

namespace fnd::text_transform {

namespace {

// A transliterator is not safe to share between threads: each thread builds its own once.
class ThreadTransliterator {
  public:
    explicit ThreadTransliterator(const char* id) {
        UErrorCode status = U_ZERO_ERROR;
        transliterator_.reset(icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(id),
                                                                  UTRANS_FORWARD, status));
        // On failure the pointer is emptied, so apply() returns the input as it is rather than use
        // a half-made object.
        if (U_FAILURE(status)) transliterator_.reset();
    }
    std::string apply(std::string_view text) const {
        if (!transliterator_ || text.empty()) return std::string(text);
        auto unicode = icu::UnicodeString::fromUTF8(
            icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
        transliterator_->transliterate(unicode);
        std::string out;
        unicode.toUTF8String(out);
        return out;
    }

  private:
    std::unique_ptr<icu::Transliterator> transliterator_;
};

icu::UnicodeString fromUtf8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

}  // namespace

std::string mandarinToLatin(std::string_view text) {
    // Built on the first call in each thread and kept for that thread's life.
    thread_local const ThreadTransliterator transform("Han-Latin");
    return transform.apply(text);
}

std::string stripDiacritics(std::string_view text) {
    // Decompose, drop the combining marks, recompose: "é" becomes "e" plus U+0301, and the mark is
    // removed.
    thread_local const ThreadTransliterator transform("NFD; [:Nonspacing Mark:] Remove; NFC");
    return transform.apply(text);
}

std::string capitalized(std::string_view text) {
    auto unicode = fromUtf8(text);
    // A null break iterator means word boundaries.
    unicode.toTitle(nullptr, icu::Locale::getDefault());
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

std::string trimWhitespace(std::string_view text) {
    auto unicode = fromUtf8(text);
    const int32_t length = unicode.length();
    int32_t start = 0;
    while (start < length) {
        const UChar32 c = unicode.char32At(start);
        if (!u_isUWhiteSpace(c)) break;
        // U16_LENGTH steps two units past a supplementary character, so start always lands on a
        // code point boundary.
        start += U16_LENGTH(c);
    }
    int32_t end = length;
    while (end > start) {
        // Steps back one whole code point, so a surrogate pair at the end is read as one
        // character.
        const int32_t last = unicode.moveIndex32(end, -1);
        if (!u_isUWhiteSpace(unicode.char32At(last))) break;
        end = last;
    }
    std::string out;
    // When every character is white space, start and end meet and the result is empty.
    unicode.tempSubStringBetween(start, end).toUTF8String(out);
    return out;
}

}  // namespace fnd::text_transform
