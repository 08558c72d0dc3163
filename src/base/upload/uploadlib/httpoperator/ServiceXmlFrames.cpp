/*
 * Streams a catalogue answer frame by frame, gathering the per-path child texts and handing each
 * frame to the caller's callback while only that frame's subtree is expanded. read skips
 * everything that is not a frame directly under a frames element, expands each frame, collects its
 * lists with childLists and calls each. A frame that holds frames makes it call restart and fall
 * back to readTree, which parses the whole body as one tree. Every failure path calls restart
 * before returning empty lists.
 */
#include "base/upload/uploadlib/httpoperator/ServiceXmlFrames.h"

#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <climits>
#include <memory>
#include <mutex>

namespace zorvan {

namespace {

struct ReaderFree {
    void operator()(xmlTextReaderPtr reader) const { xmlFreeTextReader(reader); }
};

// An element of no namespace with this name, as a plain XPath name test matches it.
bool isPlain(const xmlNode* n, const char* name) {
    return n && n->type == XML_ELEMENT_NODE && n->ns == nullptr &&
           xmlStrEqual(n->name, reinterpret_cast<const xmlChar*>(name));
}

bool isFrame(const xmlNode* n) {
    return isPlain(n, "frame") && isPlain(n->parent, "frames");
}

// Whether a frame holds, at any depth, a frame element of "//frames/frame" of its own.
bool holdsFrames(const xmlNode* frame) {
    const xmlNode* n = frame->children;
    // An iterative pre-order walk bounded by `frame`: it descends into element children, otherwise
    // climbs until a next sibling exists, and stops on climbing back to the frame.
    while (n && n != frame) {
        if (isFrame(n)) return true;
        if (n->type == XML_ELEMENT_NODE && n->children) {
            n = n->children;
            continue;
        }
        while (n != frame && !n->next)
            n = n->parent;
        if (n != frame) n = n->next;
    }
    return false;
}

void appendTexts(const std::vector<std::vector<ServiceXmlNode>>& nodes,
                 ServiceXmlFrames::Lists& lists) {
    for (std::size_t p = 0; p < nodes.size(); ++p)
        for (const auto& n : nodes[p])
            lists[p].push_back(n.text());
}

}  // namespace

ServiceXmlFrames::Lists ServiceXmlFrames::read(std::string_view body,
                                               const std::vector<std::string_view>& paths,
                                               const Reading& reading) {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
    Lists lists(paths.size());
    // The reader takes an int length, so a larger body is refused like an empty one.
    if (body.empty() || body.size() > INT_MAX) {
        reading.restart();
        return lists;
    }
    const int options =
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT;
    std::unique_ptr<xmlTextReader, ReaderFree> reader(xmlReaderForMemory(
        body.data(), static_cast<int>(body.size()), "answer.xml", nullptr, options));
    // Shared by the frames handed out; the reader owns the nodes and the document.
    std::shared_ptr<ServiceXmlNode::State> state;
    std::size_t index = 0;
    int more = reader ? xmlTextReaderRead(reader.get()) : -1;
    while (more == 1) {
        xmlNodePtr node = xmlTextReaderCurrentNode(reader.get());
        if (xmlTextReaderNodeType(reader.get()) != XML_READER_TYPE_ELEMENT || !isFrame(node)) {
            more = xmlTextReaderRead(reader.get());
            continue;
        }
        // The frame's whole subtree, parsed on as far as it needs.
        node = xmlTextReaderExpand(reader.get());
        if (!node) {
            more = -1;
            break;
        }
        // Nested frames would interleave their children in the lists, so everything given to
        // `each` so far is withdrawn, and the tree reader starts again from index 0.
        if (holdsFrames(node)) {
            reader.reset();
            state.reset();
            reading.restart();
            return readTree(body, paths, reading);
        }
        ServiceXmlNode frame = ServiceXmlNode::borrowed(state, node);
        appendTexts(ServiceXmlNode::childLists({frame}, paths), lists);
        reading.each(frame, index++, lists);
        // Past the frame: the reader frees its subtree.
        more = xmlTextReaderNext(reader.get());
    }
    // The reader returns 0 at the end of the document and -1 on an error, which includes a body
    // that breaks off part way; an error drops everything gathered.
    if (more != 0) {
        reading.restart();
        return Lists(paths.size());
    }
    return lists;
}

ServiceXmlFrames::Lists ServiceXmlFrames::readTree(std::string_view body,
                                                   const std::vector<std::string_view>& paths,
                                                   const Reading& reading) {
    Lists lists(paths.size());
    ServiceXmlDocument doc = ServiceXmlDocument::parse(body);
    std::vector<ServiceXmlNode> frames = doc.query("//frames/frame");
    appendTexts(ServiceXmlNode::childLists(frames, paths), lists);
    for (std::size_t i = 0; i < frames.size(); ++i)
        reading.each(frames[i], i, lists);
    return lists;
}

}  // namespace zorvan
