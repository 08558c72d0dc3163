// Voice codec speed against bare library calls and the Speex command-line decoder on the same
// input in the same run, ten minutes of speech-like 8 kHz sound:
//   encoding - ours: SpeexOggEncoder fed half-second buffers as the recorder hands them over
//              (preprocessor with denoise, suppression -10 dB, AGC level 24000; quality 8;
//              one Ogg page per ~4 KB); anchor: the same preprocessor settings, encoder and
//              Ogg paging written directly on libspeexdsp, libspeex and libogg (Debian's
//              speexenc has no preprocessor options).
//   decoding - ours: the duration walk of the file, then the file read in pieces and decoded
//              frame by frame as playback does, the PCM written to a file; anchor: speexdec
//              decoding the same file to a raw PCM file.
#include <benchmark/benchmark.h>
#include <ogg/ogg.h>
#include <speex/speex.h>
#include <speex/speex_header.h>
#include <speex/speex_preprocess.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "fnd/run_loop.h"
#include "service/voice/Decapsulator.h"
#include "service/voice/SpeexOggEncoder.h"
#include "service/voice/VoiceDecoder.h"
#include "src/service/voice/speech_pcm.h"

namespace {

// Ten minutes of sound, generated once through files() and shared by all four benchmarks.
constexpr double kSeconds = 600;

// Paths in one temporary folder: the raw input, the encoder bench's Ogg Speex output that both
// decoders read, and the decoded PCM.
struct Files {
    std::string dir;
    std::string pcm;
    std::string raw() const { return dir + "/speech.raw"; }
    std::string spx() const { return dir + "/ours.spx"; }
    std::string pcmOut() const { return dir + "/speexdec.raw"; }
};

Files& files() {
    // The static lambda runs only on first use, generating the PCM and writing speech.raw.
    // ours.spx appears only after BM_SpeexOggEncoder has run, so the decoding benches need it to
    // run first in the same process.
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
    // Appends every page as it arrives, so that bytes ends up holding the whole file.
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
    // Only the last iteration's output is kept, and it is written to disk after the loop so that
    // file writing stays out of the timing.
    std::ofstream(files().spx(), std::ios::binary).write(out.data(), std::streamsize(out.size()));
    state.counters["MB_out"] = double(out.size()) / 1e6;
}

// The anchor: the recorder's preprocessing and encoding written directly on the libraries.
std::string encodeWithLibspeex(const std::string& pcm) {
    // 160 samples are 20 ms at 8000 Hz, the frame size both the preprocessor and the encoder are
    // set up for.
    constexpr int kFrame = 160;
    SpeexPreprocessState* preprocess = speex_preprocess_state_init(kFrame, 8000);
    void* encoder = speex_encoder_init(&speex_nb_mode);
    // The ctl calls take pointers, so the settings are held in these locals.
    int quality = 8, on = 1, suppress = -10;
    float level = 24000.0f;
    speex_encoder_ctl(encoder, SPEEX_SET_QUALITY, &quality);
    speex_preprocess_ctl(preprocess, SPEEX_PREPROCESS_SET_DENOISE, &on);
    speex_preprocess_ctl(preprocess, SPEEX_PREPROCESS_SET_NOISE_SUPPRESS, &suppress);
    speex_preprocess_ctl(preprocess, SPEEX_PREPROCESS_SET_AGC, &on);
    speex_preprocess_ctl(preprocess, SPEEX_PREPROCESS_SET_AGC_LEVEL, &level);
    SpeexBits bits;
    speex_bits_init(&bits);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    std::string out;
    ogg_page page;
    // Appends a page's header and body only when the libogg call reported a page by returning
    // nonzero.
    auto take = [&](int got) {
        if (!got) return;
        out.append(reinterpret_cast<const char*>(page.header), std::size_t(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), std::size_t(page.body_len));
    };
    SpeexHeader header;
    speex_init_header(&header, 8000, 1, &speex_nb_mode);
    int headerBytes = 0;
    char* headerPacket = speex_header_to_packet(&header, &headerBytes);
    ogg_packet packet{};
    packet.packet = reinterpret_cast<unsigned char*>(headerPacket);
    packet.bytes = headerBytes;
    packet.b_o_s = 1;
    ogg_stream_packetin(&stream, &packet);
    // Flushing right after the header packet puts it alone on the first page, with b_o_s marking
    // the start of the stream; the 8-byte comment packet is flushed onto its own second page the
    // same way.
    take(ogg_stream_flush(&stream, &page));
    speex_header_free(headerPacket);
    unsigned char comment[8] = {0};
    packet = ogg_packet{};
    packet.packet = comment;
    packet.bytes = sizeof comment;
    packet.packetno = 1;
    ogg_stream_packetin(&stream, &packet);
    take(ogg_stream_flush(&stream, &page));
    std::int16_t frame[kFrame];
    char encoded[200];
    std::int64_t granule = 0;
    // Only whole 320-byte frames are encoded and any shorter remainder is dropped; 600 s × 8000
    // samples is 4,800,000 samples, exactly 30,000 frames.
    for (std::size_t at = 0; at + sizeof frame <= pcm.size(); at += sizeof frame) {
        std::memcpy(frame, pcm.data() + at, sizeof frame);
        speex_preprocess_run(preprocess, frame);
        speex_bits_reset(&bits);
        speex_encode_int(encoder, frame, &bits);
        packet = ogg_packet{};
        packet.packet = reinterpret_cast<unsigned char*>(encoded);
        packet.bytes = speex_bits_write(&bits, encoded, sizeof encoded);
        // The granule position counts samples up to the end of each packet (160, 320, 480 ...),
        // and packet numbers continue after the header at 0 and the comment at 1.
        packet.granulepos = granule += kFrame;
        packet.packetno = 2 + std::int64_t(at / sizeof frame);
        ogg_stream_packetin(&stream, &packet);
        // pageout returns a page only once enough packets have gathered, so most frames append
        // nothing; the flush after the loop writes whatever is left.
        take(ogg_stream_pageout(&stream, &page));
    }
    take(ogg_stream_flush(&stream, &page));
    ogg_stream_clear(&stream);
    speex_bits_destroy(&bits);
    speex_encoder_destroy(encoder);
    speex_preprocess_state_destroy(preprocess);
    return out;
}

void BM_libspeex(benchmark::State& state) {
    std::string out;
    for (auto _ : state)
        out = encodeWithLibspeex(files().pcm);
    state.counters["MB_out"] = double(out.size()) / 1e6;
}

void BM_VoiceDecoderDecodeAndDuration(benchmark::State& state) {
    float seconds = 0;
    std::size_t decoded = 0;
    for (auto _ : state) {
        // The duration walk reads the whole file once before the decoding below reads it again.
        seconds = zorvan::Decapsulator::getSpxOggTimeWithFile(files().spx());
        std::FILE* in = std::fopen(files().spx().c_str(), "rb");
        std::FILE* out = std::fopen(files().pcmOut().c_str(), "wb");
        if (!in || !out) state.SkipWithError("cannot open the files");
        zorvan::VoiceDecoder decoder(zorvan::VoicePageWalker::fileSource(in));
        std::int16_t pcm[160];
        decoded = 0;
        // The callback passed returns true on every call; the loop ends when nextFrame returns 0,
        // and fwrite counts 2-byte samples, so decoded is in bytes.
        while (int n = decoder.nextFrame(pcm, [] { return true; }))
            decoded += std::fwrite(pcm, 2, std::size_t(n), out) * 2;
        if (out) std::fclose(out);
        if (in) std::fclose(in);
    }
    state.counters["seconds"] = seconds;
    state.counters["MB_pcm"] = double(decoded) / 1e6;
}

void BM_speexdec(benchmark::State& state) {
    // The paths are single-quoted for the shell and stderr is discarded; any nonzero exit status
    // marks the benchmark as errored.
    std::string cmd = "speexdec '" + files().spx() + "' '" + files().pcmOut() + "' 2>/dev/null";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("speexdec failed");
}

BENCHMARK(BM_SpeexOggEncoder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_libspeex)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_VoiceDecoderDecodeAndDuration)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_speexdec)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Prints as usual, then each of our figures over its tool's.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Records each run's adjusted real time under its full name, then prints the run as usual.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // The ratios come after the console output, and each is printed only when both figures
        // were found.
        ratio("BM_SpeexOggEncoder", "BM_libspeex");
        ratio("BM_VoiceDecoderDecodeAndDuration", "BM_speexdec");
    }

  private:
    void ratio(const std::string& ours, const std::string& tool) {
        auto a = find(ours), b = find(tool);
        if (a > 0 && b > 0)
            std::printf("%s / %s = %.2fx (target <= 1.1x)\n", ours.c_str(), tool.c_str(), a / b);
    }
    // Matches the exact name or the name followed by "/", so a name such as
    // BM_libspeex/iterations:3/real_time is found from BM_libspeex while BM_libspeexX is not; 0
    // means no match.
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
    // The error_code overload keeps a failed removal from throwing at exit.
    std::filesystem::remove_all(files().dir, ec);
    return 0;
}
