/*
 * Extracts from a page's HTML the few things the web view needs: the first HTML title, the first
 * base href and the classic scripts in document order. HtmlDocument::parse runs Gumbo over the
 * whole text, then walks the tree depth-first with HtmlDocumentBuilder. The builder writes
 * straight into the document's private fields, which is why it is a friend. Title, base and script
 * elements are handled where they stand and their children are not searched. Template and noscript
 * subtrees are skipped entirely, so scripts and titles inside them are never collected.
 */
#include "ui/web/html_document.h"

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace ui {

namespace {

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Runs of white space become one space, and leading and trailing runs are dropped, because a
// pending space is only written before a later non-space character. Example: "  a \n b  " gives "a
// b".
std::string collapseWhitespace(const std::string& text) {
    std::string out;
    bool pendingSpace = false;
    for (char c : text) {
        if (isAsciiSpace(c)) {
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace) out.push_back(' ');
        pendingSpace = false;
        out.push_back(c);
    }
    return out;
}

// Trims ASCII white space from both ends and lowercases ASCII letters. Example: " Text/JavaScript
// " gives "text/javascript".
std::string lowerTrimmed(std::string_view text) {
    while (!text.empty() && isAsciiSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isAsciiSpace(text.back()))
        text.remove_suffix(1);
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Returns null when the attribute is absent. A present but empty attribute returns a non-null
// pointer to "".
const char* attribute(const GumboElement& element, const char* name) {
    const GumboAttribute* found = gumbo_get_attribute(&element.attributes, name);
    return found ? found->value : nullptr;
}

// The script types a browser runs as classic script (modules are not supported here).
bool isClassicScriptType(const GumboElement& element) {
    const char* type = attribute(element, "type");
    if (!type) {
        const char* language = attribute(element, "language");
        // With neither attribute, or an empty language, the element counts as classic script.
        // Otherwise the trimmed, lowercased language only has to start with "javascript", so
        // "JavaScript1.2" passes.
        if (!language || !*language) return true;
        return lowerTrimmed(language).rfind("javascript", 0) == 0;
    }
    // The empty entry lets a type that is empty or only white space count as JavaScript. Any type
    // not listed, such as "module" or "text/template", is left out.
    static constexpr std::array<std::string_view, 16> kTypes = {"",
                                                                "text/javascript",
                                                                "application/javascript",
                                                                "text/ecmascript",
                                                                "application/ecmascript",
                                                                "application/x-javascript",
                                                                "application/x-ecmascript",
                                                                "text/x-javascript",
                                                                "text/x-ecmascript",
                                                                "text/jscript",
                                                                "text/livescript",
                                                                "text/javascript1.0",
                                                                "text/javascript1.1",
                                                                "text/javascript1.2",
                                                                "text/javascript1.3",
                                                                "text/javascript1.5"};
    std::string low = lowerTrimmed(type);
    return std::find(kTypes.begin(), kTypes.end(), low) != kTypes.end();
}

// Joins only the element's direct text, white-space and CDATA children, in order. Text inside
// nested elements is not included.
std::string textOf(const GumboNode* node) {
    std::string out;
    const GumboVector& children = node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        auto* child = static_cast<const GumboNode*>(children.data[i]);
        if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE ||
            child->type == GUMBO_NODE_CDATA)
            out += child->v.text.text;
    }
    return out;
}

// Uses the line of the first child when that child is text, so the line points at the script body.
// Otherwise it falls back to the element's own start tag.
int textLine(const GumboNode* node) {
    const GumboVector& children = node->v.element.children;
    if (children.length > 0) {
        auto* child = static_cast<const GumboNode*>(children.data[0]);
        if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE)
            return static_cast<int>(child->v.text.start_pos.line);
    }
    return static_cast<int>(node->v.element.start_pos.line);
}

}  // namespace

struct HtmlDocumentBuilder {
    HtmlDocument& document;

    void visit(const GumboNode* node) {
        // Text, comment and document nodes add nothing. Template elements arrive with their own
        // node type, so that type is let through here and then stopped by the tag switch.
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) return;
        const GumboElement& element = node->v.element;
        switch (element.tag) {
            case GUMBO_TAG_TEMPLATE:
            case GUMBO_TAG_NOSCRIPT:
                return;  // inert content
            case GUMBO_TAG_TITLE:
                // Only the first title in the HTML namespace counts. hasTitle_ makes an empty
                // first title still win over later ones, and SVG titles are ignored.
                if (!document.hasTitle_ && element.tag_namespace == GUMBO_NAMESPACE_HTML) {
                    document.hasTitle_ = true;
                    document.title_ = collapseWhitespace(textOf(node));
                }
                return;
            case GUMBO_TAG_BASE:
                // An empty href leaves baseHref_ empty, so a later base element with a non-empty
                // href can still set it.
                if (const char* href = attribute(element, "href");
                    href && document.baseHref_.empty())
                    document.baseHref_ = href;
                return;
            case GUMBO_TAG_SCRIPT: {
                if (!isClassicScriptType(element)) return;
                PageScript script;
                script.line = textLine(node);
                if (const char* src = attribute(element, "src")) {
                    // An empty src names no script and runs nothing.
                    script.src = lowerTrimmed(src).empty() ? "" : std::string(src);
                    // A src that is blank after trimming drops the script entirely, and its inline
                    // text is not run either. A non-blank src is trimmed in place and kept with
                    // its case as written.
                    if (script.src.empty()) return;
                    while (!script.src.empty() && isAsciiSpace(script.src.front()))
                        script.src.erase(0, 1);
                    while (!script.src.empty() && isAsciiSpace(script.src.back()))
                        script.src.pop_back();
                } else {
                    script.source = textOf(node);
                }
                document.scripts_.push_back(std::move(script));
                return;
            }
            default:
                break;
        }
        // Children are visited in order, which keeps scripts_ in document order. Title, base and
        // script elements never reach this loop.
        for (unsigned i = 0; i < element.children.length; ++i)
            visit(static_cast<const GumboNode*>(element.children.data[i]));
    }
};

HtmlDocument HtmlDocument::parse(const std::string& utf8) {
    HtmlDocument document;
    // The Gumbo parse can return null, which gives an empty document. The builder copies every
    // string it keeps into std::string before the Gumbo output is destroyed.
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, utf8.data(), utf8.size());
    if (!output) return document;
    HtmlDocumentBuilder{document}.visit(output->root);
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return document;
}

}  // namespace ui
