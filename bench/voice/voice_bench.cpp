// Voice codec speed against the Speex command-line tools on the same input in the same run:
// encoding ten minutes of speech-like 8 kHz sound (preprocessor, quality 8, Ogg pages) against
// speexenc, and decoding plus the duration walk against speexdec to raw PCM.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "fnd/dispatch.h"
#include "fnd/run_loop.h"
#include "service/voice/Decapsulator.h"
#include "service/voice/RawAudioDataPlayer.h"
#include "service/voice/SpeexOggEncoder.h"
#include "src/voice/speech_pcm.h"

namespace {

constexpr double kSeconds = 600;

struct Files {
    std::string dir;
    std::string pcm;
    std::string raw() const { return dir + "/speech.raw"; }
    std::string spx() const { return dir + "/ours.spx"; }
    std::string pcmOut() const { return dir + "/speexdec.raw"; }
};

Files& files() {
    static Files f = [] {
        Files f;
        f.dir = (std::filesystem::temp_directory_path() / "zorvan-voice-bench").string();
        std::filesystem::create_directories(f.dir);
        f.pcm = zorvan::testing::speechPcm(kSeconds);
        std::ofstream(f.raw(), std::ios::binary).write(f.pcm.data(), std::streamsize(f.pcm.size()));
        return f;
    }();
    return f;
}

class Sink : public zorvan::SpeexOggDelegate {
  public:
    void speexOggEncodeSuccessWithData(const std::string& page) override { bytes += page; }
    std::string bytes;
};

void BM_SpeexOggEncoder(benchmark::State& state) {
    const std::string& pcm = files().pcm;
    std::string out;
    for (auto _ : state) {
        auto sink = std::make_shared<Sink>();
        auto encoder = zorvan::SpeexOggEncoder::create(sink);
        // Half-second buffers, as the recorder hands them over.
        for (std::size_t at = 0; at < pcm.size(); at += 8000)
            encoder->endodeWithData(reinterpret_cast<const std::uint8_t*>(pcm.data()) + at,
                                    int(std::min<std::size_t>(8000, pcm.size() - at)));
        encoder->encodeFinish();
        out = std::move(sink->bytes);
    }
    std::ofstream(files().spx(), std::ios::binary).write(out.data(), std::streamsize(out.size()));
    state.counters["MB_out"] = double(out.size()) / 1e6;
}

void BM_speexenc(benchmark::State& state) {
    std::string io = " --rate 8000 --le --16bit '" + files().raw() + "' '" + files().dir +
                     "/speexenc.spx' >/dev/null 2>&1";
    std::string cmd = "speexenc -n --quality 8 --denoise --agc" + io;
    // Builds of speexenc without the preprocessor lack --denoise and --agc; the anchor is then
    // the plain encoder, which does less work than ours.
    if (std::system(cmd.c_str()) != 0) {
        cmd = "speexenc -n --quality 8" + io;
        state.SetLabel("no --denoise --agc in this speexenc");
    }
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("speexenc failed");
}

void BM_DecapsulatorDecodeAndDuration(benchmark::State& state) {
    float seconds = 0;
    std::size_t decoded = 0;
    for (auto _ : state) {
        auto d = zorvan::Decapsulator::create(files().spx());
        d->play();
        fnd::dispatch::waitForBackgroundIdle(600);
        decoded = d->player()->receivedPcm().size();
        d->stopPlaying();
        std::ifstream in(files().spx(), std::ios::binary);
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        seconds = zorvan::Decapsulator::getSpxOggTimeWithData(data);
        fnd::RunLoop::main().reset();
    }
    state.counters["seconds"] = seconds;
    state.counters["MB_pcm"] = double(decoded) / 1e6;
}

void BM_speexdec(benchmark::State& state) {
    std::string cmd = "speexdec '" + files().spx() + "' '" + files().pcmOut() + "' 2>/dev/null";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("speexdec failed");
}

BENCHMARK(BM_SpeexOggEncoder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_speexenc)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DecapsulatorDecodeAndDuration)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_speexdec)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Prints as usual, then each of our figures over its tool's.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        ratio("BM_SpeexOggEncoder", "BM_speexenc");
        ratio("BM_DecapsulatorDecodeAndDuration", "BM_speexdec");
    }

  private:
    void ratio(const std::string& ours, const std::string& tool) {
        auto a = find(ours), b = find(tool);
        if (a > 0 && b > 0)
            std::printf("%s / %s = %.2fx (target <= 1.2x)\n", ours.c_str(), tool.c_str(), a / b);
    }
    double find(const std::string& prefix) const {
        for (auto& [name, t] : times_)
            if (name.rfind(prefix + "/", 0) == 0 || name == prefix) return t;
        return 0;
    }
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    fnd::RunLoop::main().bindToCurrentThread();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(files().dir, ec);
    return 0;
}
