// The two large XML catalogue readers, translateDecorateXML and translateFramesXML (festival
// flag set, every fifth frame a festival frame), on generated catalogues of 500 and 2,000 frames
// served by the loopback HTTPS stand-in of the maker's services. Each side does the same fetch
// (one GET through net::HttpClient); the reader then parses the body and builds its dictionary,
// while the anchor parses the same body with libxml2 (numbering the elements in document order,
// as the reader does) and runs each XPath query of the reader once over the whole document,
// reading the text of every node it returns.
// Then the greeting-card reader, translate_drosk_camera_heka_JSON, on one card of 100 and one of
// 400 pictures (one text of thirteen members each), against the JSON decorations reader,
// translateDecorateJSON, fetching and reading the same bytes: the anchor parses the document and
// lists the card with one key per picture; the card reader parses it, fills the card's text
// table once and puts it under each picture's index. That table grows with the pictures, so its
// copies grow with their square: 100 pictures repeat 130,000 values, within the reader's bound;
// 400 would repeat 2.08 million, past it, and the reader ends its walk before the card.
// How it is timed: the CPU time of the calling thread (the stand-in's serving thread, the same
// for both sides, is left out, and so is time the thread waits while a shared machine runs
// something else), and the wall time beside it. The four pieces of work of a reader (reader and
// anchor, both sizes) run in blocks that take turns, ten of each; a block runs its work
// four times and times the last three: its first run pays what the work before left to the
// allocator (freed chunks it has not merged yet) and warms the caches. Each figure is the median
// of the 30 timed runs, with the minimum and the spread (the middle half of the runs, as a share
// of the median). Ratios are taken round by round, between blocks run one after the other, and
// their median counts, so a change in the machine's load between rounds does not enter them; the
// least and greatest round are shown beside it. Run it pinned to one core (taskset -c N); it says
// how many cores it was allowed.
// Targets, on CPU time: each XML reader within 2x the anchor at 500 frames; from 500 to 2,000
// frames its time grows at most 5x (no quadratic walk). The anchor's own growth is shown too:
// memory caches make a document four times the size cost more than four times as much even
// without a quadratic walk, and the more so on a busy machine. The card reader within 2x the
// anchor on the 400-picture card; on the 100-picture card its ratio is shown. Peak memory: what
// one call adds to the resident set at its peak, for each side and size, and the run's maximum
// resident set.
// The allocator's thresholds for giving memory to the system are fixed at the ceiling glibc's
// own rule moves them to: left to that rule, they follow the largest blocks freed so far, so one
// side's figures would depend on what the other side allocated before it.
// Exits with 1 when a target is missed.
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <malloc.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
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

constexpr int kBlocks = 10;
constexpr int kTimedPerBlock = 3;

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double wallMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The timed runs of one side.
struct Samples {
    std::vector<double> cpu, wall;

    static double at(std::vector<double> v, double q) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[static_cast<std::size_t>(q * (v.size() - 1) + 0.5)];
    }
    double median() const { return at(cpu, 0.5); }
    double minimum() const { return at(cpu, 0); }
    // The middle half of the runs, as a share of the median.
    double spread() const { return (at(cpu, 0.75) - at(cpu, 0.25)) / median(); }
    double wallMedian() const { return at(wall, 0.5); }
    // The median of block b's runs.
    double blockMedian(int b) const {
        return at(std::vector<double>(cpu.begin() + b * kTimedPerBlock,
                                      cpu.begin() + (b + 1) * kTimedPerBlock),
                  0.5);
    }
};

// A ratio taken round by round (block b of one piece of work against block b of another, run
// close together in time): the median of the rounds' ratios, and their least and greatest.
struct Paired {
    double median, least, greatest;
};

Paired paired(const Samples& top, const Samples& bottom) {
    std::vector<double> ratios;
    for (int b = 0; b < kBlocks; ++b)
        ratios.push_back(top.blockMedian(b) / bottom.blockMedian(b));
    return {Samples::at(ratios, 0.5), Samples::at(ratios, 0), Samples::at(ratios, 1)};
}

void timeInto(Samples& s, const std::function<void()>& work) {
    double c = threadCpuMs(), w = wallMs();
    work();
    s.cpu.push_back(threadCpuMs() - c);
    s.wall.push_back(wallMs() - w);
}

// Blocks of each piece of work in turns, so a change in the machine's load falls on all of them
// alike; each block's first run is untimed.
std::vector<Samples> inBlocks(const std::vector<std::function<void()>>& works) {
    std::vector<Samples> samples(works.size());
    for (int b = 0; b < kBlocks; ++b) {
        for (std::size_t w = 0; w < works.size(); ++w) {
            works[w]();
            for (int i = 0; i < kTimedPerBlock; ++i)
                timeInto(samples[w], works[w]);
        }
    }
    return samples;
}

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM").
double statusKiB(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1));
    return 0;
}

// What one call adds to the resident set at its peak, in MiB: the heap's free memory is given
// back first, and the kernel's high-water mark is reset, so the mark is this call's.
double peakAddedMiB(const std::function<void()>& work) {
    malloc_trim(0);
    double before = statusKiB("VmRSS");
    std::ofstream("/proc/self/clear_refs") << "5";
    work();
    return std::max(0.0, statusKiB("VmHWM") - before) / 1024.0;
}

int allowedCores() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    return sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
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

// One reader on two sizes, against its anchor.
struct Case {
    const char* name;
    // The anchor's work on the same address.
    std::function<void(const std::string& url)> anchor;
    // Reads the catalogue; false when the result lacks what the catalogue holds.
    std::function<bool(const std::string& url, int frames)> read;
    std::function<std::string(int frames)> document;
    const char* path;
    const char* type;
    int sizes[2];
    // XML readers: the ratio at the first size and the growth are targets; the card reader: the
    // ratio at the second size.
    bool card;
};

// What was measured for a case, on each size.
struct Figures {
    Samples reader[2], anchor[2];
    double readerPeak[2] = {0, 0}, anchorPeak[2] = {0, 0};
};

// Times one case: the reader and the anchor on both sizes, in turns. False when a reader's
// result lacks what the catalogue holds.
Figures run(const Case& c, MakerServiceStandin& standin, bool& ok) {
    Figures f;
    std::vector<std::function<void()>> works;
    std::string urls[2];
    for (int s = 0; s < 2; ++s) {
        std::string path = std::string(c.path) + std::to_string(c.sizes[s]);
        standin.answer(path, zorvan::testing::typedReply(c.document(c.sizes[s]), c.type));
        urls[s] = standin.url(path);
    }
    for (int s = 0; s < 2; ++s) {
        works.push_back([&, s] { ok = c.read(urls[s], c.sizes[s]) && ok; });
        works.push_back([&, s] { c.anchor(urls[s]); });
    }
    std::vector<Samples> samples = inBlocks(works);
    for (int s = 0; s < 2; ++s) {
        f.reader[s] = samples[2 * s];
        f.anchor[s] = samples[2 * s + 1];
        f.readerPeak[s] = peakAddedMiB(works[2 * s]);
        f.anchorPeak[s] = peakAddedMiB(works[2 * s + 1]);
    }
    return f;
}

void print(const Case& c, const Figures& f) {
    for (int s = 0; s < 2; ++s) {
        for (auto [side, samples, peak] : {std::tuple{"reader", &f.reader[s], f.readerPeak[s]},
                                           std::tuple{"anchor", &f.anchor[s], f.anchorPeak[s]}}) {
            std::printf("%-6d %-32s %-6s %8.2f %8.2f %6.0f%% %9.2f %8.1f\n", c.sizes[s], c.name,
                        side, samples->median(), samples->minimum(), 100 * samples->spread(),
                        samples->wallMedian(), peak);
            if (std::getenv("CATALOGUE_BENCH_RAW")) {
                for (double v : samples->cpu)
                    std::printf("%.1f ", v);
                std::printf("\n");
            }
        }
    }
}

// One greeting card of `pictures` pictures with one text each, carrying the members the
// decorations reader needs as well.
std::string cardJson(int pictures) {
    std::string out =
        R"({"frames":{"frame":[{"thumb":"card","name":"n","id":"1","tj_id":"t1","no":"1",)"
        R"("type":"2","size":"12","class":"c","pic":[)";
    for (int j = 0; j < pictures; ++j) {
        if (j) out += ",";
        std::string n = std::to_string(j);
        out += R"({"type":"0","img":"card_)" + n +
               R"(.png","texts":[{"color":"#ff0000",)"
               R"("font":"kai","h":"40","size":"20","type":"1","w":"200","x":")" +
               n +
               R"(","y":"20","lines":"1","line_num":"1","btype":"0","bg":"#ffffff",)"
               R"("sys_size":"18"}]})";
    }
    return out + "]}]}}";
}

}  // namespace

int main() {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    char home[] = "/tmp/zorvan-catalogue-bench-XXXXXX";
    if (!mkdtemp(home)) return 1;
    fnd::Sandbox::setHome(home);
    MakerServiceStandin standin;
    standin.install();
    net::HttpClient::shared().setCAFile(zorvan::testing::TestCA::shared().caFile());
    net::Reachability::setOverride(net::NetworkState::Mobile);
    auto op = fnd::make<HttpOperator>();

    std::vector<Case> cases;
    auto xmlAnchor = [](const std::vector<std::string>& queries) {
        return [queries](const std::string& url) { anchor(url, queries); };
    };
    cases.push_back({"translateDecorateXML",
                     xmlAnchor(kDecorateQueries),
                     [&](const std::string& url, int n) {
                         return op->translateDecorateXML(url)->size() >=
                                static_cast<std::size_t>(2 * n);
                     },
                     [](int n) { return MakerServiceStandin::decorateXml(n); },
                     "/catalogue/big_decorate_",
                     "text/xml",
                     {500, 2000},
                     false});
    cases.push_back({"translateFramesXML (festival)",
                     xmlAnchor(kFramesQueries),
                     [&](const std::string& url, int n) {
                         // Every fifth frame is a festival frame, each with its own text table.
                         return op->translateFramesXML_check_type_droskFestivalFrame(url, false,
                                                                                     false, true)
                                    ->at("texts")
                                    .size() == static_cast<std::size_t>((n + 4) / 5);
                     },
                     [](int n) { return MakerServiceStandin::framesXml(n, 5, false); },
                     "/catalogue/big_frames_",
                     "text/xml",
                     {500, 2000},
                     false});
    cases.push_back({"translate_drosk_camera_heka_JSON",
                     [&](const std::string& url) {
                         auto d = op->translateDecorateJSON(url);
                         if (!d || d->at("decorate_res_count").empty()) std::abort();
                     },
                     [&](const std::string& url, int n) {
                         // Under the bound every picture index holds the table; past it, no card.
                         auto h = op->translate_drosk_camera_heka_JSON(url);
                         if (!h) return false;
                         const auto& texts = h->at("texts");
                         return n <= 100
                                    ? texts.at("card").size() == static_cast<std::size_t>(n + 1)
                                    : texts.empty();
                     },
                     cardJson,
                     "/catalogue/big_card_",
                     "application/json",
                     {100, 400},
                     true});
    bool ok = true;
    std::vector<Figures> figures;
    for (const auto& c : cases)
        figures.push_back(run(c, standin, ok));

    std::printf("allowed cores: %d; %d timed runs per side and size (%d blocks)\n", allowedCores(),
                kBlocks * kTimedPerBlock, kBlocks);
    std::printf("%-6s %-32s %-6s %8s %8s %7s %9s %8s\n", "frames", "catalogue", "side", "cpu ms",
                "min ms", "spread", "wall ms", "+MiB");
    bool within = true;
    for (std::size_t i = 0; i < cases.size(); ++i)
        print(cases[i], figures[i]);
    auto line = [](const std::string& what, Paired p, const char* target) {
        std::printf("  %s: %.2fx (rounds %.2f-%.2f%s)\n", what.c_str(), p.median, p.least,
                    p.greatest, target);
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Figures& f = figures[i];
        if (c.card) {
            std::printf("%s against translateDecorateJSON on the same bytes\n", c.name);
            Paired past = paired(f.reader[1], f.anchor[1]);
            line(std::to_string(c.sizes[0]) + " pictures", paired(f.reader[0], f.anchor[0]), "");
            line(std::to_string(c.sizes[1]) + " pictures", past, "; target at most 2x");
            within = within && past.median <= 2;
            continue;
        }
        Paired ratio = paired(f.reader[0], f.anchor[0]);
        Paired growth = paired(f.reader[1], f.reader[0]);
        Paired anchorGrowth = paired(f.anchor[1], f.anchor[0]);
        std::printf("%s\n", c.name);
        line("against the anchor at 500 frames", ratio, "; target at most 2x");
        line("growth 500 -> 2000 frames", growth, "; target at most 5x");
        line("the anchor's growth", anchorGrowth, "");
        std::printf("  so the reader grows %.2fx as much as the anchor\n",
                    growth.median / anchorGrowth.median);
        within = within && ratio.median <= 2 && growth.median <= 5;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory of the run: %.1f MiB\n", usage.ru_maxrss / 1024.0);
    std::printf("targets met: %s\n", within && ok ? "yes" : "no");
    if (!ok) std::printf("a reader's result lacked frames of its catalogue\n");
    net::Reachability::clearOverride();
    std::string cleanup = std::string("rm -rf ") + home;
    if (std::system(cleanup.c_str()) != 0) std::printf("could not remove %s\n", home);
    return ok && within ? 0 : 1;
}
