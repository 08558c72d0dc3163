/*
 * Records microphone sound into a CAF file whose sound starts at kDataOffset. prepareToRecord
 * creates the file and writes the header built by cafHeader. record opens the source and starts a
 * repeating tick timer whose capture appends the sound due since the start. stop captures a last
 * time, then writes the data chunk's size and closes the file. Metering values come from the
 * samples of the latest capture only.
 */
#include "media/audio_file_recorder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "fnd/clock.h"
#include "fnd/timer.h"

namespace media {

namespace {

constexpr double kTick = 0.1;

// Writes the low `bytes` bytes of the value big-endian, as CAF fields are: putBig(out, 0x1234, 2)
// appends 0x12, 0x34.
void putBig(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(std::uint8_t(value >> (8 * i)));
}

void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

// The CAF header up to the data chunk's sound: file header, description, free padding, data.
std::vector<std::uint8_t> cafHeader(double rate, int channels) {
    std::vector<std::uint8_t> h;
    putTag(h, "caff");
    putBig(h, 1, 2);  // version
    putBig(h, 0, 2);  // flags
    putTag(h, "desc");
    // 32 bytes: an 8-byte rate, a 4-byte format tag and five 4-byte fields.
    putBig(h, 32, 8);
    std::uint64_t rateBits;
    // The double's bits are written as a big-endian 64-bit integer.
    std::memcpy(&rateBits, &rate, 8);
    putBig(h, rateBits, 8);
    putTag(h, "lpcm");
    // Format flags; the value 2 marks the integers as little-endian.
    putBig(h, 2, 4);  // little-endian integers
    // Bytes per packet, frames per packet, channels per frame and bits per channel, in that order.
    putBig(h, std::uint64_t(2 * channels), 4);
    putBig(h, 1, 4);
    putBig(h, std::uint64_t(channels), 4);
    putBig(h, 16, 4);
    // The data chunk's tag, size and edit count take 16 bytes, so the sound begins exactly at
    // kDataOffset.
    std::size_t dataChunk = AudioFileRecorder::kDataOffset - 16;
    putTag(h, "free");
    // The free chunk fills up to the data chunk: 4080 - 56 - 8 = 4016 bytes, after 52 bytes of
    // file header and desc chunk and the 4-byte free tag.
    putBig(h, dataChunk - h.size() - 8, 8);
    h.resize(dataChunk, 0);
    putTag(h, "data");
    // All ones marks the size as unknown, so a file cut off mid-recording stays readable.
    putBig(h, ~std::uint64_t(0), 8);  // unknown until the recording stops
    putBig(h, 0, 4);                  // edit count
    return h;
}

float decibels(float linear) {
    // Floors at -160 dB; 0.5 gives about -6.02 dB.
    return linear > 0 ? std::max(-160.0f, 20 * std::log10(linear)) : -160.0f;
}

}  // namespace

AudioFileRecorder::AudioFileRecorder(std::string path, Settings settings)
    : path_(std::move(path)), settings_(settings) {}

std::shared_ptr<AudioFileRecorder> AudioFileRecorder::create(std::string path, Settings settings,
                                                             std::string* error) {
    std::error_code ec;
    auto folder = std::filesystem::path(path).parent_path();
    // Only mono or stereo. An empty folder means a bare file name, which needs no check, and the
    // error_code keeps is_directory from throwing.
    if (settings.sampleRate <= 0 || settings.channels < 1 || settings.channels > 2 ||
        (!folder.empty() && !std::filesystem::is_directory(folder, ec))) {
        if (error) *error = "cannot record to " + path;
        return nullptr;
    }
    return std::shared_ptr<AudioFileRecorder>(new AudioFileRecorder(std::move(path), settings));
}

AudioFileRecorder::~AudioFileRecorder() {
    stop();
}

bool AudioFileRecorder::prepareToRecord() {
    // A file that is already open is kept, so record() after prepareToRecord() does not rewrite
    // it.
    if (file_) return true;
    // "wb" truncates any existing file at the path.
    file_ = std::fopen(path_.c_str(), "wb");
    if (!file_) return false;
    auto header = cafHeader(settings_.sampleRate, settings_.channels);
    std::fwrite(header.data(), 1, header.size(), file_);
    std::fflush(file_);
    return true;
}

bool AudioFileRecorder::record() {
    if (recording_) return true;
    if (!Microphone::available() || !prepareToRecord()) return false;
    source_ = Microphone::open();
    recording_ = true;
    startedAt_ = fnd::Clock::nowSeconds();
    frames_ = 0;
    timer_ = fnd::Timer::scheduled(kTick, true,
                                   fnd::bindWeak(weak_from_this(), &AudioFileRecorder::capture));
    return true;
}

void AudioFileRecorder::capture() {
    if (!recording_ || !file_) return;
    // Frames due since the start: 0.35 s at 11025 Hz gives 3858.
    auto due = std::uint64_t((fnd::Clock::nowSeconds() - startedAt_) * settings_.sampleRate);
    if (due <= frames_) return;
    std::size_t frameBytes = 2 * std::size_t(settings_.channels);
    // Zero-filled, so a missing source or a short read leaves silence.
    std::vector<std::uint8_t> sound((due - frames_) * frameBytes, 0);
    if (source_) source_->read(sound.data(), sound.size());
    std::fwrite(sound.data(), 1, sound.size(), file_);
    std::fflush(file_);
    frames_ = due;
    double sum = 0;
    int peak = 0;
    // Runs over every 16-bit sample of every channel of this tick only.
    for (std::size_t i = 0; i + 1 < sound.size(); i += 2) {
        int s = std::abs(int(std::int16_t(std::uint16_t(sound[i] | sound[i + 1] << 8))));
        peak = std::max(peak, s);
        sum += s;
    }
    peak_ = float(peak) / 32767.0f;
    average_ = float(sum / (sound.size() / 2) / 32767.0);
}

void AudioFileRecorder::stop() {
    // A last capture appends the sound up to now before the size is fixed.
    if (recording_) capture();
    recording_ = false;
    if (timer_) timer_->invalidate();
    timer_.reset();
    if (!file_) return;
    // The size counts the sound plus the 4-byte edit count; 1000 stereo frames give 4004.
    std::uint64_t size = frames_ * 2 * settings_.channels + 4;
    std::vector<std::uint8_t> field;
    putBig(field, size, 8);
    // The size field follows the "data" tag that starts at kDataOffset - 16.
    std::fseek(file_, kDataOffset - 12, SEEK_SET);
    std::fwrite(field.data(), 1, field.size(), file_);
    std::fclose(file_);
    file_ = nullptr;
}

double AudioFileRecorder::currentTime() const {
    return recording_ ? fnd::Clock::nowSeconds() - startedAt_ : 0;
}

// The channel is ignored; every channel reports the same value.
float AudioFileRecorder::peakPower(int) const {
    return metering_ ? decibels(peak_) : -160.0f;
}

float AudioFileRecorder::averagePower(int) const {
    return metering_ ? decibels(average_) : -160.0f;
}

}  // namespace media
