/*
 * Rebuilds a User-Agent value in three steps. Bytes at or above 0x80 are dropped and other
 * non-printable ones become spaces. The text is then split into bracketed comments and
 * blank-separated words, and any word that is not a product is wrapped as a comment of its own.
 * For example, "Foo/1.0 (X11; Linux) me@host" gives "Foo/1.0 (X11; Linux) (me@host)".
 */
#include "net/user_agent.h"

#include <cstring>
#include <vector>

namespace net {

namespace {

bool tokenCharacter(char c) {
    if (c >= '0' && c <= '9') return true;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    // For '\0', strchr would find the string's own terminator, so it is excluded first.
    return c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

bool token(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!tokenCharacter(c)) return false;
    return true;
}

// Only the first slash splits, so in "a/b/c" the version "b/c" still holds a slash and the word is
// quoted.
bool product(const std::string& word) {
    std::size_t slash = word.find('/');
    if (slash == std::string::npos) return token(word);
    return token(word.substr(0, slash)) && token(word.substr(slash + 1));
}

// Brackets and backslashes inside a comment made of a loose word are quoted.
std::string quotedComment(const std::string& word) {
    std::string out = "(";
    for (char c : word) {
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += c;
    }
    return out + ")";
}

}  // namespace

std::string userAgentHeaderValue(const std::string& text) {
    std::string ascii;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) continue;  // a header value is ASCII
        ascii += byte >= 0x20 && byte < 0x7f ? c : ' ';
    }
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at < ascii.size()) {
        char c = ascii[at];
        if (c == ' ' || c == '\t') {
            ++at;
            continue;
        }
        if (c == '(') {
            // A comment runs to its matching bracket; one left open is closed at the end.
            std::string comment;
            int depth = 0;
            for (; at < ascii.size(); ++at) {
                char d = ascii[at];
                comment += d;
                // A backslash carries the next character with it, so an escaped bracket leaves
                // depth alone.
                if (d == '\\' && at + 1 < ascii.size()) {
                    comment += ascii[++at];
                    continue;
                }
                if (d == '(') ++depth;
                if (d == ')' && --depth == 0) {
                    ++at;
                    break;
                }
            }
            // A trailing lone backslash is dropped so that it does not escape the brackets added
            // next; "(abc" becomes "(abc)".
            if (!comment.empty() && comment.back() == '\\') comment.pop_back();
            for (; depth > 0; --depth)
                comment += ')';
            parts.push_back(comment);
            continue;
        }
        // A word ends at a blank or an opening bracket, so "abc(def)" gives "abc" and "(def)"; a
        // stray ")" stays inside its word and gets quoted.
        std::size_t end = ascii.find_first_of(" \t(", at);
        std::string word = ascii.substr(at, end == std::string::npos ? end : end - at);
        at = end == std::string::npos ? ascii.size() : end;
        parts.push_back(product(word) ? word : quotedComment(word));
    }
    std::string out;
    for (const auto& part : parts)
        out += (out.empty() ? "" : " ") + part;
    return out;
}

}  // namespace net
