// Frames read one at a time from a stream give what the document-wide queries on the whole tree
// give, wherever the frames sit, however the body is cut into the reader's pieces, and nothing
// for a body that is not well-formed.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/upload/uploadlib/httpoperator/ServiceXmlDocument.h"
#include "base/upload/uploadlib/httpoperator/ServiceXmlFrames.h"

namespace zorvan {
namespace {

// Paths relative to each frame; "missing" matches no element, so its list is always empty.
const std::vector<std::string> kPaths = {"name", "res/pic", "texts/text", "missing"};

std::vector<std::string> nodeTexts(const std::vector<ServiceXmlNode>& nodes) {
    std::vector<std::string> out;
    for (const auto& n : nodes)
        out.push_back(n.text());
    return out;
}

// What a reading of the frames hands out: the lists, and per frame its "id" and the pictures a
// query relative to it finds.
struct Read {
    ServiceXmlFrames::Lists lists;
    std::vector<std::string> ids;
    std::vector<std::vector<std::string>> pictures;
    // Counts the restart callbacks; each one clears ids and pictures.
    int restarts = 0;
};

Read streamed(const std::string& xml) {
    Read r;
    ServiceXmlFrames::Reading reading;
    reading.each = [&](const ServiceXmlNode& frame, std::size_t index,
                       const ServiceXmlFrames::Lists& lists) {
        // Indices restart from 0 after a restart, because ids was cleared there; a skipped or
        // repeated index fails here.
        EXPECT_EQ(index, r.ids.size());
        EXPECT_EQ(lists.size(), kPaths.size());
        // "-" stands for a frame without an id attribute, the same on both sides.
        r.ids.push_back(frame.attribute("id").value_or("-"));
        r.pictures.push_back(nodeTexts(frame.query("res/pic")));
    };
    // Drops what was handed out so far, as the reader takes it back.
    reading.restart = [&] {
        r.ids.clear();
        r.pictures.clear();
        ++r.restarts;
    };
    std::vector<std::string_view> paths(kPaths.begin(), kPaths.end());
    // The lists come back from read itself, apart from what the per-frame callback saw.
    r.lists = ServiceXmlFrames::read(xml, paths, reading);
    return r;
}

// The same from the whole tree, by the document-wide queries.
Read queried(const std::string& xml) {
    Read r;
    // The reference reading parses the whole tree and asks the same paths under //frames/frame.
    ServiceXmlDocument doc = ServiceXmlDocument::parse(xml);
    for (const auto& path : kPaths)
        r.lists.push_back(doc.texts("//frames/frame/" + path));
    for (const auto& frame : doc.query("//frames/frame")) {
        r.ids.push_back(frame.attribute("id").value_or("-"));
        r.pictures.push_back(nodeTexts(frame.query("res/pic")));
    }
    return r;
}

void expectSameReading(const std::string& xml) {
    // Lists, ids and per-frame pictures must each agree between the streamed and the whole-tree
    // reading.
    Read s = streamed(xml), q = queried(xml);
    EXPECT_EQ(s.lists, q.lists);
    EXPECT_EQ(s.ids, q.ids);
    EXPECT_EQ(s.pictures, q.pictures);
}

// Frames of varied shape: frame(3) has id "3", four pics (types 0 to 3) and three texts of 27 'w'
// each, while frame(0) has one pic and no texts.
std::string frame(int i) {
    std::string n = std::to_string(i);
    std::string x = "<frame id=\"" + n + "\"><name>名" + n + "</name><res>";
    // p runs up to i % 4, so each frame has one to four pictures.
    for (int p = 0; p <= i % 4; ++p)
        x +=
            "<pic type=\"" + std::to_string(p) + "\">" + n + "_" + std::to_string(p) + ".png</pic>";
    x += "</res><texts type=\"1\">";
    for (int t = 0; t < i % 5; ++t)
        x += "<text type=\"" + std::to_string(t) + "\">" + std::string(i % 7 * 9, 'w') + "</text>";
    return x + "</texts></frame>";
}

TEST(ServiceXmlFramesTest, StreamedFramesGiveWhatTheWholeTreeGives) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"regular", "<frames>" + frame(1) + frame(2) + frame(3) + "</frames>"},
        {"frames below the root, twice",
         "<r><a><frames>" + frame(1) + "</frames></a><frames>" + frame(2) + "</frames></r>"},
        {"a frame outside frames holds frames of its own",
         "<r><frame id=\"out\"><frames>" + frame(4) + "</frames></frame></r>"},
        {"frames of a namespace are not named", "<r xmlns:p=\"urn:p\"><p:frames>" + frame(1) +
                                                    "</p:frames><frames><p:frame id=\"p\"/>" +
                                                    frame(2) + "</frames></r>"},
        {"a default namespace hides every frame",
         "<frames xmlns=\"urn:d\">" + frame(1) + "</frames>"},
        {"nested frames are read as one tree",
         "<frames>" + frame(1) + "<frame id=\"o\"><name>外</name><frames>" + frame(2) +
             "</frames><name>尾</name><res><pic>o.png</pic></res></frame></frames>"},
        {"empty frames", "<frames><frame/><frame id=\"e\"/></frames>"},
        {"entity references, CDATA and comments",
         "<!DOCTYPE frames [<!ENTITY e \"实体\">]><frames><frame id=\"a&e;\"><name>x&e;<![CDATA[<"
         "c>]]><!--n-->y</name><res><pic>&e;.png</pic></res></frame></frames>"},
        {"no frames", "<frames><x/></frames>"},
    };
    for (const auto& [name, xml] : cases) {
        SCOPED_TRACE(name);
        expectSameReading(xml);
    }
    // Frames after which a nested one turns up: what was handed out before is taken back.
    Read r = streamed("<frames>" + frame(1) + frame(2) + "<frame id=\"o\"><frames>" + frame(3) +
                      "</frames></frame></frames>");
    EXPECT_EQ(r.ids, (std::vector<std::string>{"1", "2", "o", "3"}));
    EXPECT_EQ(r.restarts, 1);
}

// The reader takes the body in pieces: frames cut at every point of their text read the same.
TEST(ServiceXmlFramesTest, FramesCutAcrossTheReadersPiecesReadTheSame) {
    // Forty frames make a body long enough to span several of the reader's pieces.
    std::string frames;
    for (int i = 0; i < 40; ++i)
        frames += frame(i);
    // Steps of 7 up to 693 shift where each frame begins, so frame boundaries land at many places
    // relative to the pieces.
    for (std::size_t pad = 0; pad < 700; pad += 7) {
        SCOPED_TRACE(pad);
        // '-' + 1 is '.', so the padding never forms "--", which an XML comment may not contain.
        std::string xml = "<?xml version=\"1.0\"?><!--" + std::string(pad, '-' + 1) +
                          "--><frames>" + frames + "</frames>";
        Read s = streamed(xml);
        // All forty frames are handed out despite the cuts.
        EXPECT_EQ(s.ids.size(), 40u);
        EXPECT_EQ(s.lists, queried(xml).lists);
    }
}

TEST(ServiceXmlFramesTest, ABodyThatIsNotWellFormedHoldsNothing) {
    const std::string good = "<frames>" + frame(1) + frame(2) + "</frames>";
    // Each case is cut or broken somewhere: "cut after the last frame" loses the end of the
    // closing tag, "content after the root" adds a second root element, and &u; names an entity
    // nowhere declared.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"not XML", "frames"},
        {"cut inside a frame", good.substr(0, good.size() / 2)},
        {"cut after the last frame", good.substr(0, good.size() - 3)},
        {"content after the root", good + "<extra/>"},
        {"a stray end tag after the frames", "<frames>" + frame(1) + "</x></frames>"},
        {"an undeclared entity",
         "<frames>" + frame(1) + "<frame><name>&u;</name></frame></frames>"},
    };
    for (const auto& [name, xml] : cases) {
        SCOPED_TRACE(name);
        Read r = streamed(xml);
        // Frames handed out before the fault were taken back.
        EXPECT_TRUE(r.ids.empty());
        // The lists are one empty list per path.
        EXPECT_EQ(r.lists, ServiceXmlFrames::Lists(kPaths.size()));
        EXPECT_GE(r.restarts, 1);
        // The whole-tree parser refuses the same body.
        EXPECT_FALSE(ServiceXmlDocument::parse(xml).parsed());
    }
}

}  // namespace
}  // namespace zorvan
