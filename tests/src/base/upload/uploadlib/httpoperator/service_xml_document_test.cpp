// The frames' child lists the catalogue readers take instead of document-wide queries: the same
// nodes, in the same order, as the XPath query they replace.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/upload/uploadlib/httpoperator/ServiceXmlDocument.h"

namespace zorvan {
namespace {

// The text of each node, in the order the list holds them.
std::vector<std::string> textsOf(const std::vector<ServiceXmlNode>& nodes) {
    std::vector<std::string> out;
    for (const auto& n : nodes)
        out.push_back(n.text());
    return out;
}

// For each case the frames' child lists from childrenOf must equal both the expected texts and the
// document-wide query on the same path, so a failure shows which side went wrong.
TEST(ServiceXmlDocumentTest, FramesChildListsMatchTheDocumentWideQuery) {
    struct Case {
        const char* name;
        const char* xml;
        const char* path;
        std::vector<std::string> expected;
    };
    // Path steps match element names exactly: res1 is not res; under a default namespace even
    // //frames finds nothing; attributes, text and comments named "no" are skipped; an unparsed
    // document gives empty lists on both sides.
    const std::vector<Case> cases = {
        {"one per frame",
         "<frames><frame><no>1</no></frame><frame><no>2</no></frame></frames>",
         "no",
         {"1", "2"}},
        {"a frame without, one with two",
         "<frames><frame/><frame><no>1</no><x/><no>2</no></frame></frames>",
         "no",
         {"1", "2"}},
        {"two steps",
         "<frames><frame><res><pic>a</pic><pic>b</pic></res></frame>"
         "<frame><res1><pic>x</pic></res1><res><pic>c</pic></res></frame></frames>",
         "res/pic",
         {"a", "b", "c"}},
        {"frames below the root",
         "<r><frames><frame><no>1</no></frame></frames><frames><frame><no>2</no></frame>"
         "</frames></r>",
         "no",
         {"1", "2"}},
        // A nested frame's children come between its outer frame's, in document order.
        {"nested frames",
         "<frames><frame><no>1</no><frames><frame><no>2</no></frame></frames><no>3</no></frame>"
         "</frames>",
         "no",
         {"1", "2", "3"}},
        {"an element of a namespace is not named by a plain name",
         "<frames xmlns:p=\"urn:p\"><frame><p:no>0</p:no><no>1</no></frame></frames>",
         "no",
         {"1"}},
        {"a default namespace hides every element",
         "<frames xmlns=\"urn:d\"><frame><no>1</no></frame></frames>",
         "no",
         {}},
        {"text, comments and attributes are not elements",
         "<frames><frame no=\"a\">no<!--no--><no>1</no></frame></frames>",
         "no",
         {"1"}},
        {"not parsed", "<frames><frame><no>1</no>", "no", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServiceXmlDocument doc = ServiceXmlDocument::parse(c.xml);
        // childrenOf starts from the frame nodes and follows the relative path one child step at a
        // time.
        auto walked = ServiceXmlNode::childrenOf(doc.query("//frames/frame"), c.path);
        auto queried = doc.query(std::string("//frames/frame/") + c.path);
        EXPECT_EQ(textsOf(walked), c.expected);
        EXPECT_EQ(textsOf(walked), textsOf(queried));
    }
}

// Several lists taken in one walk are each the list its own query gives, also with more first
// steps than are compared one by one (a frame's numbered resource groups).
TEST(ServiceXmlDocumentTest, ListsTakenTogetherMatchTheirQueries) {
    // The first frame holds name, res1 to res11 with two pics each, then res and res01, so names
    // sharing a prefix (res1, res10, res11, res01) must stay apart.
    std::string groups = "<frames><frame><name>n</name>";
    // "missing" matches nothing and "name/x" looks below a name that has no x child; both must
    // give empty lists.
    std::vector<std::string> paths = {"name", "res/pic", "missing", "name/x"};
    for (int x = 1; x <= 11; ++x) {
        std::string g = "res" + std::to_string(x);
        groups += "<" + g + "><pic>" + g + "a</pic><pic>" + g + "b</pic></" + g + ">";
        paths.push_back(g + "/pic");
    }
    groups += "<res><pic>r</pic></res><res01><pic>z</pic></res01></frame>";
    // A second frame adds res3 and name again, so each list gathers across frames in document
    // order.
    groups += "<frame><res3><pic>second</pic></res3><name>m</name></frame></frames>";
    // Beside the groups: nested frames, a namespaced name that must be skipped, and a document cut
    // short that does not parse.
    const std::vector<std::string> documents = {
        groups,
        "<frames><frame><name>1</name><frames><frame><name>2</name><res><pic>p</pic></res>"
        "</frame></frames><name>3</name></frame></frames>",
        "<frames xmlns:p=\"urn:p\"><frame><p:name>0</p:name><name>1</name></frame></frames>",
        "<frames><frame><name>1</name>",
    };
    for (const auto& xml : documents) {
        SCOPED_TRACE(xml);
        ServiceXmlDocument doc = ServiceXmlDocument::parse(xml);
        // Views over paths, which lives longer than the call that reads them.
        std::vector<std::string_view> views(paths.begin(), paths.end());
        auto lists = ServiceXmlNode::childLists(doc.query("//frames/frame"), views);
        // One list per path, in the order of the paths.
        ASSERT_EQ(lists.size(), paths.size());
        for (std::size_t p = 0; p < paths.size(); ++p) {
            SCOPED_TRACE(paths[p]);
            EXPECT_EQ(textsOf(lists[p]), textsOf(doc.query("//frames/frame/" + paths[p])));
        }
    }
}

// What a query gives stays readable while the document lives, whatever it selects.
TEST(ServiceXmlDocumentTest, QueriesGiveOnlyNodesOfTheDocument) {
    struct Case {
        const char* xpath;
        std::vector<std::string> expected;
    };
    // Namespace nodes are never handed out: //namespace::* gives nothing and the union keeps only
    // the frame's text; an attribute and a text node give their values.
    const std::vector<Case> cases = {
        {"//namespace::*", {}},
        {"//frame/@id", {"7"}},
        {"//frame/text()", {"t"}},
        {"//frame | //frame/namespace::p", {"t"}},
    };
    ServiceXmlDocument doc =
        ServiceXmlDocument::parse("<frames xmlns:p=\"urn:p\"><frame id=\"7\">t</frame></frames>");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xpath);
        EXPECT_EQ(textsOf(doc.query(c.xpath)), c.expected);
    }
}

}  // namespace
}  // namespace zorvan
