#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvan {

class ServiceXmlDocument;

// One element or attribute of a parsed answer. Cheap to copy; keeps its document alive.
class ServiceXmlNode {
  public:
    // The string value: the text of every text and CDATA node below, in document order. Entity
    // references are never expanded, so a hostile answer cannot make a text grow.
    std::string text() const;
    // The value of an attribute of this element; nullopt when it has none.
    std::optional<std::string> attribute(const std::string& name) const;
    // An XPath query with this node as the context node ("res/pic").
    std::vector<ServiceXmlNode> query(const std::string& xpath) const;
    // The number of element children.
    std::size_t childElementCount() const;
    // The element children, at the end of a path of plain element names ("res/pic"), of each of
    // `parents`, in document order: the nodes the same child steps as an XPath query give, found
    // by walking only the parents' children. Readers that take one list per element of every
    // frame use it instead of a query from the document's root per list, which walks the whole
    // document each time.
    static std::vector<ServiceXmlNode> childrenOf(const std::vector<ServiceXmlNode>& parents,
                                                  std::string_view path);
    // childrenOf for each of `paths`, in one walk of the parents' children: a reader that takes
    // several lists of every frame touches each frame's children once, not once per list.
    static std::vector<std::vector<ServiceXmlNode>> childLists(
        const std::vector<ServiceXmlNode>& parents, const std::vector<std::string_view>& paths);

  private:
    friend class ServiceXmlDocument;
    friend class ServiceXmlFrames;
    struct State;
    // A node of a document a streaming reader owns and frees as it moves on: valid only until the
    // reader moves. `state` is made on the first call and shared by the later ones.
    static ServiceXmlNode borrowed(std::shared_ptr<State>& state, void* node);
    ServiceXmlNode(std::shared_ptr<State> state, void* node)
        : state_(std::move(state)), node_(node) {}
    std::shared_ptr<State> state_;
    void* node_;
};

// An XML answer of the maker's services, parsed from memory with libxml2: no network access, no
// DTD loading, no entity substitution, the parser's default depth limit. A body that does not
// parse is a document that holds nothing: every query finds nothing. Queries are compiled once
// per document and share one XPath context, so a document and its nodes are used from one
// thread at a time.
class ServiceXmlDocument {
  public:
    static ServiceXmlDocument parse(std::string_view bytes);

    bool parsed() const { return doc_ != nullptr; }
    // The parser's message when the body did not parse.
    const std::string& parseError() const { return error_; }
    // The nodes an XPath query on the whole document returns, in document order.
    std::vector<ServiceXmlNode> query(const std::string& xpath) const;
    // The text of the first node the query returns; nullopt when there is none.
    std::optional<std::string> text(const std::string& xpath) const;
    // The texts of every node the query returns.
    std::vector<std::string> texts(const std::string& xpath) const;

  private:
    friend class ServiceXmlNode;
    static std::vector<ServiceXmlNode> evaluate(const std::shared_ptr<ServiceXmlNode::State>& state,
                                                void* context, const std::string& xpath);
    std::shared_ptr<ServiceXmlNode::State> doc_;
    std::string error_;
};

}  // namespace zorvan
