#include "base/upload/uploadlib/httpoperator/ServiceXmlDocument.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <algorithm>
#include <climits>
#include <map>
#include <mutex>
#include <unordered_map>

namespace zorvan {

// The parsed document, its XPath context and the queries compiled for it.
struct ServiceXmlNode::State {
    xmlDocPtr doc = nullptr;
    xmlXPathContextPtr context = nullptr;
    std::map<std::string, xmlXPathCompExprPtr> compiled;
    // Parsed without XML_PARSE_NODICT: every element name is the document dictionary's own
    // string, so a name test compares two pointers.
    bool namesInDict = false;
    // False for a document a streaming reader owns.
    bool ownsDoc = true;

    ~State() {
        for (auto& [text, expr] : compiled)
            if (expr) xmlXPathFreeCompExpr(expr);
        if (context) xmlXPathFreeContext(context);
        if (doc && ownsDoc) xmlFreeDoc(doc);
    }
};

namespace {

void initOnce() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

void appendText(const xmlNode* node, std::string& out) {
    for (const xmlNode* n = node; n; n = n->next) {
        if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
            if (n->content) out += reinterpret_cast<const char*>(n->content);
        } else if (n->type == XML_ELEMENT_NODE) {
            appendText(n->children, out);
        }
    }
}

// A name test without a prefix: matches an element of no namespace only, as in XPath.
class NameTest {
  public:
    // `dict`: the document's dictionary when it holds every element name, else nullptr.
    NameTest(xmlDictPtr dict, std::string_view name) : name_(name) {
        if (dict) {
            // A name the dictionary lacks is the name of no element: nothing matches.
            interned_ = xmlDictExists(dict, reinterpret_cast<const xmlChar*>(name.data()),
                                      static_cast<int>(name.size()));
            byPointer_ = true;
        }
    }
    bool matches(const xmlNode* n) const {
        if (n->type != XML_ELEMENT_NODE || n->ns != nullptr) return false;
        return byPointer_ ? n->name == interned_ : name_ == reinterpret_cast<const char*>(n->name);
    }
    const std::string& name() const { return name_; }
    // The dictionary's string of the name (nullptr when no element has it), or nullptr when
    // names are compared as texts.
    const xmlChar* interned() const { return byPointer_ ? interned_ : nullptr; }

  private:
    std::string name_;
    const xmlChar* interned_ = nullptr;
    bool byPointer_ = false;
};

// Parents nested in one another give their children out of document order; the children of
// distinct parents are distinct, so an order is all that may be wrong.
void inDocumentOrder(std::vector<xmlNodePtr>& nodes) {
    auto before = [](xmlNodePtr a, xmlNodePtr b) { return xmlXPathCmpNodes(a, b) == 1; };
    if (!std::is_sorted(nodes.begin(), nodes.end(), before))
        std::stable_sort(nodes.begin(), nodes.end(), before);
}

}  // namespace

std::string ServiceXmlNode::text() const {
    auto* n = static_cast<xmlNode*>(node_);
    std::string out;
    if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
        if (n->content) out = reinterpret_cast<const char*>(n->content);
    } else {
        appendText(n->children, out);
    }
    return out;
}

std::optional<std::string> ServiceXmlNode::attribute(const std::string& name) const {
    auto* n = static_cast<xmlNode*>(node_);
    if (n->type != XML_ELEMENT_NODE) return std::nullopt;
    for (xmlAttr* a = n->properties; a; a = a->next) {
        if (a->ns == nullptr && name == reinterpret_cast<const char*>(a->name)) {
            std::string out;
            appendText(a->children, out);
            return out;
        }
    }
    return std::nullopt;
}

std::vector<ServiceXmlNode> ServiceXmlNode::query(const std::string& xpath) const {
    return ServiceXmlDocument::evaluate(state_, node_, xpath);
}

ServiceXmlNode ServiceXmlNode::borrowed(std::shared_ptr<State>& state, void* node) {
    if (!state) {
        state = std::make_shared<State>();
        state->doc = static_cast<xmlNodePtr>(node)->doc;
        state->ownsDoc = false;
        // A streaming reader keeps every name in its dictionary.
        state->namesInDict = state->doc && state->doc->dict;
        state->context = xmlXPathNewContext(state->doc);
    }
    return ServiceXmlNode(state, node);
}

std::size_t ServiceXmlNode::childElementCount() const {
    std::size_t count = 0;
    for (xmlNode* n = static_cast<xmlNode*>(node_)->children; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE) ++count;
    return count;
}

std::vector<ServiceXmlNode> ServiceXmlNode::childrenOf(const std::vector<ServiceXmlNode>& parents,
                                                       std::string_view path) {
    return std::move(childLists(parents, {path}).front());
}

std::vector<std::vector<ServiceXmlNode>> ServiceXmlNode::childLists(
    const std::vector<ServiceXmlNode>& parents, const std::vector<std::string_view>& paths) {
    std::vector<std::vector<ServiceXmlNode>> lists(paths.size());
    if (parents.empty() || !parents.front().state_) return lists;
    const auto& state = parents.front().state_;
    xmlDictPtr dict = state->namesInDict ? state->doc->dict : nullptr;
    // The first steps of the paths, each once, found in the one walk of the parents' children.
    std::vector<NameTest> firsts;
    std::vector<std::size_t> firstOf(paths.size());
    std::map<std::string_view, std::size_t> firstByName;
    for (std::size_t p = 0; p < paths.size(); ++p) {
        std::string_view first = paths[p].substr(0, paths[p].find('/'));
        auto [it, added] = firstByName.emplace(first, firsts.size());
        if (added) firsts.emplace_back(dict, first);
        firstOf[p] = it->second;
    }
    std::vector<std::vector<xmlNodePtr>> found(firsts.size());
    // Many first steps (a frame's numbered groups) are looked up by name, so a frame with many
    // children and as many groups is not walked once per group.
    const bool lookUp = dict && firsts.size() > 8;
    std::unordered_map<const xmlChar*, std::size_t> byName;
    if (lookUp)
        for (std::size_t f = 0; f < firsts.size(); ++f)
            if (firsts[f].interned()) byName.emplace(firsts[f].interned(), f);
    for (const auto& parent : parents)
        for (xmlNodePtr n = static_cast<xmlNodePtr>(parent.node_)->children; n; n = n->next) {
            if (lookUp) {
                if (n->type != XML_ELEMENT_NODE || n->ns != nullptr) continue;
                if (auto it = byName.find(n->name); it != byName.end())
                    found[it->second].push_back(n);
                continue;
            }
            for (std::size_t f = 0; f < firsts.size(); ++f)
                if (firsts[f].matches(n)) {
                    found[f].push_back(n);
                    break;
                }
        }
    std::vector<xmlNodePtr> level, next;
    for (std::size_t p = 0; p < paths.size(); ++p) {
        if (paths[p].empty()) {
            // No step: the parents themselves.
            level.clear();
            for (const auto& parent : parents)
                level.push_back(static_cast<xmlNodePtr>(parent.node_));
        } else {
            level = found[firstOf[p]];
        }
        std::size_t slash = paths[p].find('/');
        std::string_view rest =
            slash == std::string_view::npos ? std::string_view() : paths[p].substr(slash + 1);
        while (!rest.empty()) {
            slash = rest.find('/');
            NameTest test(dict, rest.substr(0, slash));
            rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
            next.clear();
            for (xmlNodePtr parent : level)
                for (xmlNodePtr n = parent->children; n; n = n->next)
                    if (test.matches(n)) next.push_back(n);
            level.swap(next);
        }
        inDocumentOrder(level);
        lists[p].reserve(level.size());
        for (xmlNodePtr n : level)
            lists[p].push_back(ServiceXmlNode(state, n));
    }
    return lists;
}

ServiceXmlDocument ServiceXmlDocument::parse(std::string_view bytes) {
    initOnce();
    ServiceXmlDocument d;
    if (bytes.empty() || bytes.size() > INT_MAX) {
        d.error_ = "empty document";
        return d;
    }
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) return d;
    // Network access off, errors kept out of stderr. Without NOENT, DTDLOAD and DTDVALID no
    // external entity is ever read, and without HUGE the parser keeps its depth and size limits.
    // Small texts are kept inside their nodes (the tree is never changed), which saves an
    // allocation per value to make and, when the document goes, to free.
    int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT;
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()),
                                      "answer.xml", nullptr, options);
    if (!doc || !ctxt->wellFormed) {
        const xmlError* e = xmlCtxtGetLastError(ctxt);
        d.error_ = e && e->message ? e->message : "not well-formed";
        if (doc) xmlFreeDoc(doc);
    } else {
        // Numbers the elements in document order, so sorting a node set compares two numbers
        // instead of walking sibling lists (which grows with the square of a long list).
        xmlXPathOrderDocElems(doc);
        auto state = std::make_shared<ServiceXmlNode::State>();
        state->doc = doc;
        state->namesInDict = doc->dict != nullptr && (options & XML_PARSE_NODICT) == 0;
        state->context = xmlXPathNewContext(doc);
        if (state->context) d.doc_ = std::move(state);
    }
    xmlFreeParserCtxt(ctxt);
    return d;
}

std::vector<ServiceXmlNode> ServiceXmlDocument::evaluate(
    const std::shared_ptr<ServiceXmlNode::State>& state, void* context, const std::string& xpath) {
    std::vector<ServiceXmlNode> nodes;
    if (!state || !state->context) return nodes;
    auto it = state->compiled.find(xpath);
    if (it == state->compiled.end())
        it = state->compiled
                 .emplace(xpath, xmlXPathCompile(reinterpret_cast<const xmlChar*>(xpath.c_str())))
                 .first;
    if (!it->second) return nodes;
    state->context->node =
        context ? static_cast<xmlNodePtr>(context) : reinterpret_cast<xmlNodePtr>(state->doc);
    xmlXPathObjectPtr result = xmlXPathCompiledEval(it->second, state->context);
    if (result && result->type == XPATH_NODESET && result->nodesetval) {
        nodes.reserve(static_cast<std::size_t>(result->nodesetval->nodeNr));
        for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
            xmlNodePtr node = result->nodesetval->nodeTab[i];
            // A namespace node is a copy that goes with the result: it is not handed out.
            if (node->type == XML_NAMESPACE_DECL) continue;
            nodes.push_back(ServiceXmlNode(state, node));
        }
    }
    if (result) xmlXPathFreeObject(result);
    return nodes;
}

std::vector<ServiceXmlNode> ServiceXmlDocument::query(const std::string& xpath) const {
    return evaluate(doc_, nullptr, xpath);
}

std::optional<std::string> ServiceXmlDocument::text(const std::string& xpath) const {
    auto nodes = query(xpath);
    if (nodes.empty()) return std::nullopt;
    return nodes.front().text();
}

std::vector<std::string> ServiceXmlDocument::texts(const std::string& xpath) const {
    std::vector<std::string> out;
    for (const auto& n : query(xpath))
        out.push_back(n.text());
    return out;
}

}  // namespace zorvan
