// Peak memory of one 60-second voice message streamed to a loopback server as it is encoded:
// the uploader keeps the whole body and a copy of the sound until the reply, so this is the
// figure to watch when messages grow longer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>

#include "common/process_memory.h"
#include "service/voice/HttpStreamUploader.h"
#include "service/voice/SpeexOggEncoder.h"
#include "src/service/voice/speech_pcm.h"
#include "support/raw_tcp_server.h"

namespace {

using bench_support::statusKb;

// Receives the uploader's outcome from whichever thread reports it and lets the bench block until
// then. wait gives up after 30 seconds and returns true only for a reported success, so a timeout
// reads as a failure.
class UploadEnd : public zorvan::StreamUploaderDelegate {
  public:
    void uploadSuccess(zorvan::StreamUploaderBase&) override { set(true); }
    void uploadFail(zorvan::StreamUploaderBase&) override { set(false); }
    bool wait() {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(30), [&] { return done_; });
        return done_ && success_;
    }

  private:
    // The flags change under the lock, and waiters are woken only after the lock is released.
    void set(bool success) {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
            success_ = success;
        }
        changed_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    bool success_ = false;
};

// Hands each page to the upload as the service does.
class PagesToUpload : public zorvan::SpeexOggDelegate {
  public:
    explicit PagesToUpload(zorvan::HttpStreamUploader& uploader) : uploader_(uploader) {}
    void speexOggEncodeSuccessWithData(const std::string& page) override {
        uploader_.addMultipartLargeData(page);
    }

  private:
    zorvan::HttpStreamUploader& uploader_;
};

void BM_StreamUpload60s(benchmark::State& state) {
    const std::string pcm = zorvan::testing::speechPcm(60);
    zorvan::testing::RawTcpServer server;
    // The reply body is one chunk of 0xA = 10 bytes holding the JSON, followed by the terminating
    // zero-length chunk.
    server.setScript(zorvan::testing::RawTcpServer::Script::answering(
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nA\r\n{\"code\":1}\r\n0\r\n\r\n"));
    long peakGrowth = 0;
    std::size_t bodyBytes = 0;
    for (auto _ : state) {
        // Growth is the VmHWM reading after the upload minus this start value, and the largest
        // growth over all iterations is kept.
        const long before = bench_support::peakWindowStart();
        {
            auto end = std::make_shared<UploadEnd>();
            auto uploader = zorvan::HttpStreamUploader::create(
                "http://127.0.0.1:" + std::to_string(server.port()) + "/sendserverpic.cgi");
            uploader->setDelegate(end);
            // The uploader is started and given the data field and the sound part's header before
            // any page exists, because the encoder hands each page straight to
            // addMultipartLargeData.
            uploader->start();
            uploader->addMultipartField("data", R"({"to_user_id":"2"})");
            uploader->addMultipartLargeStart("sound", "bench.ogg");
            auto pages = std::make_shared<PagesToUpload>(*uploader);
            auto encoder = zorvan::SpeexOggEncoder::create(pages);
            // Half-second buffers, as the recorder hands them over.
            for (std::size_t at = 0; at < pcm.size(); at += 8000)
                encoder->endodeWithData(reinterpret_cast<const std::uint8_t*>(pcm.data()) + at,
                                        int(std::min<std::size_t>(8000, pcm.size() - at)));
            // Finishing and dropping the encoder before uploadComplete lets its last pages reach
            // the body first.
            encoder->encodeFinish();
            encoder.reset();
            uploader->uploadComplete(false);
            if (!end->wait()) state.SkipWithError("upload failed");
            // The body size is read only after the reply has come, and forceQuit ends this
            // uploader before the block closes and the next iteration builds a fresh one.
            bodyBytes = uploader->writeBuffer().size();
            peakGrowth = std::max(peakGrowth, statusKb("VmHWM") - before);
            uploader->forceQuit();
        }
    }
    state.counters["peak_rss_growth_kB"] = double(peakGrowth);
    state.counters["body_kB"] = double(bodyBytes) / 1024;
}

// Three iterations on wall-clock time, since most of the work waits on the loopback server.
BENCHMARK(BM_StreamUpload60s)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
