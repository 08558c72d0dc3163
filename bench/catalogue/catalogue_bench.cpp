// The two large XML catalogue readers, translateDecorateXML and translateFramesXML (festival
// flag set, every fifth frame a festival frame), on generated catalogues of 500 and 2,000 frames
// served by the loopback HTTPS stand-in of the maker's services. Each side does the same fetch
// (one GET through net::HttpClient); the reader then parses the body and builds its dictionary,
// while the anchor parses the same body with libxml2 (numbering the elements in document order,
// as the reader does) and runs each XPath query of the reader once over the whole document,
// reading the text of every node it returns. The two sides take turns, fifteen rounds each, and
// the best round of each counts, so a moment of load on a shared machine does not decide a figure.
// Targets: the reader within 2x the anchor at 500 frames; from 500 to 2,000 frames its time grows
// at most 5x (no quadratic walk). Peak memory (maximum resident set) is reported. Exits with 1
// when a target is missed.
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/upload/uploadlib/httpoperator/HttpOperator.h"
#include "fnd/bundle.h"
#include "fnd/sandbox.h"
#include "net/http_client.h"
#include "net/reachability.h"
#include "support/maker_service_standin.h"

namespace {

using zorvan::HttpOperator;
using zorvan::testing::MakerServiceStandin;

constexpr int kRounds = 15;

double timed(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Best rounds of a reader and its anchor, run in turns.
std::pair<double, double> bestInTurns(const std::function<void()>& reader,
                                      const std::function<void()>& anchorWork) {
    double r = 1e9, a = 1e9;
    for (int i = 0; i < kRounds; ++i) {
        r = std::min(r, timed(reader));
        a = std::min(a, timed(anchorWork));
    }
    return {r, a};
}

// The anchor: fetch, parse with libxml2, run each query once and read every node's text.
std::size_t anchor(const std::string& url, const std::vector<std::string>& queries) {
    net::Request request = net::Request::get(url);
    net::Response response = net::HttpClient::shared().send(request);
    xmlDocPtr doc = xmlReadMemory(response.body.data(), static_cast<int>(response.body.size()),
                                  "anchor.xml", nullptr, XML_PARSE_NONET);
    // The library's own step for node sets in document order, as the reader takes it too.
    xmlXPathOrderDocElems(doc);
    std::size_t bytes = 0;
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
    for (const auto& q : queries) {
        xmlXPathObjectPtr r =
            xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(q.c_str()), ctx);
        if (r && r->nodesetval) {
            for (int i = 0; i < r->nodesetval->nodeNr; ++i) {
                xmlChar* text = xmlNodeGetContent(r->nodesetval->nodeTab[i]);
                if (text) bytes += xmlStrlen(text);
                xmlFree(text);
            }
        }
        xmlXPathFreeObject(r);
    }
    xmlXPathFreeContext(ctx);
    xmlFreeDoc(doc);
    return bytes;
}

const std::vector<std::string> kDecorateQueries = {
    "//frames/frame/name",    "//frames/frame",           "//frames/frame/thumb",
    "//frames/frame/type",    "//frames/frame/no",        "//frames/frame/thumb_120",
    "//frames/frame/size",    "//frames/frame/res_count", "//frames/frame/res/pic",
    "//frames/frame/res1/pic"};
const std::vector<std::string> kFramesQueries = {
    "//frames/frame/name",       "//frames/frame",       "//frames/frame/type",
    "//frames/frame/thumb_120",  "//frames/frame/no",    "//frames/frame/thumb",
    "//frames/frame/texts/text", "//frames/frame/texts", "//frames/frame/size",
    "//frames/frame/res/pic"};

}  // namespace

int main() {
    char home[] = "/tmp/zorvan-catalogue-bench-XXXXXX";
    if (!mkdtemp(home)) return 1;
    fnd::Sandbox::setHome(home);
    MakerServiceStandin standin;
    standin.install();
    net::HttpClient::shared().setCAFile(zorvan::testing::TestCA::shared().caFile());
    net::Reachability::setOverride(net::NetworkState::Mobile);
    auto op = fnd::make<HttpOperator>();

    struct Row {
        int frames;
        double decorate, decorateAnchor, framesReader, framesAnchor;
    };
    std::vector<Row> rows;
    bool ok = true;
    for (int n : {500, 2000}) {
        standin.answer(
            "/catalogue/big_decorate.xml",
            zorvan::testing::typedReply(MakerServiceStandin::decorateXml(n), "text/xml"));
        standin.answer(
            "/catalogue/big_frames.xml",
            zorvan::testing::typedReply(MakerServiceStandin::framesXml(n, 5, false), "text/xml"));
        const std::string decorateUrl = standin.url("/catalogue/big_decorate.xml");
        const std::string framesUrl = standin.url("/catalogue/big_frames.xml");
        Row row{n, 0, 0, 0, 0};
        std::size_t keys = 0;
        std::tie(row.decorate, row.decorateAnchor) =
            bestInTurns([&] { keys = op->translateDecorateXML(decorateUrl)->size(); },
                        [&] { anchor(decorateUrl, kDecorateQueries); });
        if (keys < static_cast<std::size_t>(2 * n)) ok = false;
        std::tie(row.framesReader, row.framesAnchor) = bestInTurns(
            [&] {
                keys = op->translateFramesXML_check_type_droskFestivalFrame(framesUrl, false, false,
                                                                            true)
                           ->at("texts")
                           .size();
            },
            [&] { anchor(framesUrl, kFramesQueries); });
        if (keys != static_cast<std::size_t>((n + 4) / 5)) ok = false;
        rows.push_back(row);
    }
    std::printf("%-8s %-28s %10s %10s %7s\n", "frames", "reader", "reader ms", "anchor ms",
                "ratio");
    for (const auto& r : rows) {
        std::printf("%-8d %-28s %10.2f %10.2f %7.2f\n", r.frames, "translateDecorateXML",
                    r.decorate, r.decorateAnchor, r.decorate / r.decorateAnchor);
        std::printf("%-8d %-28s %10.2f %10.2f %7.2f\n", r.frames, "translateFramesXML (festival)",
                    r.framesReader, r.framesAnchor, r.framesReader / r.framesAnchor);
    }
    double decorateGrowth = rows[1].decorate / rows[0].decorate;
    double framesGrowth = rows[1].framesReader / rows[0].framesReader;
    std::printf("growth 500 -> 2000 frames: decorate %.2fx, frames %.2fx (target at most 5x)\n",
                decorateGrowth, framesGrowth);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.1f MiB\n", usage.ru_maxrss / 1024.0);
    bool within = rows[0].decorate <= 2 * rows[0].decorateAnchor &&
                  rows[0].framesReader <= 2 * rows[0].framesAnchor;
    std::printf("within 2x the anchor at 500 frames: %s\n", within ? "yes" : "no");
    ok = ok && within && decorateGrowth <= 5 && framesGrowth <= 5;
    net::Reachability::clearOverride();
    std::string cleanup = std::string("rm -rf ") + home;
    if (std::system(cleanup.c_str()) != 0) std::printf("could not remove %s\n", home);
    return ok ? 0 : 1;
}
