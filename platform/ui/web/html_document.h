#pragma once

#include <string>
#include <vector>

namespace ui {

// A classic script of a page, in document order: inline text, or the address its `src` names
// (as written; resolve it against the document's base).
struct PageScript {
    std::string source;  // inline text; empty for a `src` script
    std::string src;     // the attribute as written; empty for an inline script
    int line = 1;        // where the script text starts in the page
    bool isExternal() const { return !src.empty(); }
};

// What the web view needs of a page's markup: its title, its scripts in document order and its
// base address. Parsed by the HTML5 rules (Gumbo) from UTF-8 text.
class HtmlDocument {
  public:
    static HtmlDocument parse(const std::string& utf8);

    // The first <title>'s text with white space collapsed, as document.title reads it.
    const std::string& title() const { return title_; }
    // Scripts that run: no type or a JavaScript type, outside <template> and <noscript>.
    const std::vector<PageScript>& scripts() const { return scripts_; }
    // The first <base href>, as written; "" when none.
    const std::string& baseHref() const { return baseHref_; }

  private:
    std::string title_;
    std::vector<PageScript> scripts_;
    std::string baseHref_;
    bool hasTitle_ = false;

    friend struct HtmlDocumentBuilder;
};

}  // namespace ui
