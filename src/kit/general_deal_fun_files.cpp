
/*
 * Builds zip archives of pictures from Documents, unpacks archives, makes date stamps and reads
 * URL query values. Each archive comes from temporary_archive: the name is chosen first, entries
 * go to writePath, and finish(ok) returns the finished path. On failure finish returns "" and
 * removes the partial archive. Source pictures are reached only through names that documentsFile
 * accepts.
 */
#include <utility>
#include <vector>

#include "base/temporary_archive.h"
#include "base/zip_extractor.h"
#include "base/zip_writer.h"
#include "fnd/clock.h"
#include "fnd/date.h"
#include "fnd/file.h"
#include "fnd/format.h"
#include "fnd/log.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"
#include "kit/general_deal_fun.h"
#include "kit/pictures/dealImagePart.h"

namespace zorvan {

namespace {

// The size must exceed this, so a file of exactly 1000 bytes refuses the whole archive.
constexpr std::uint64_t kSmallestZippedPicture = 1000;

std::string documentsFile(const std::string& name) {
    // A name that fails isSafeName maps to "", which the callers treat as failure instead of
    // touching that path.
    return fnd::file::isSafeName(name) ? fnd::Sandbox::documentsPath(name) : std::string();
}

// A default, date-stamped name is made unique; a name the caller gave replaces the archive of
// that name, so repeated calls leave one archive.
std::optional<temporary_archive> archiveFor(const std::string& name,
                                            const std::optional<std::string>& given) {
    // May give nullopt, and both callers then return "".
    return given ? temporary_archive::replacing(name) : temporary_archive::unique(name);
}

}  // namespace

std::string general_deal_fun::zip_img_file_with_prefix(const gfx::ImagePtr& image,
                                                       const std::optional<std::string>& prefix) {
    if (!image) return "";
    auto archive = archiveFor(prefix.value_or(dealImagePart::getPrefixDateScript()), prefix);
    if (!archive) return "";
    // A default name is the reserved one, so two calls within a second never share files.
    const std::string& name = archive->name();
    std::string jpegPath = documentsFile(name + ".jpg");
    // An empty encoding makes ok false, so the archive is never opened.
    std::string jpeg = image->encodeJPEG(0.95f);
    bool ok = !jpegPath.empty() && !jpeg.empty() && fnd::file::writeAtomic(jpegPath, jpeg);
    zip_writer writer;
    ok = ok && writer.open(archive->writePath()) && writer.addFile(jpegPath, name + "_0.jpg");
    // Close runs first, even after a failure, so the writer releases the file before finish judges
    // the result.
    ok = writer.close() && ok;
    return archive->finish(ok);
}

std::string general_deal_fun::zip_img_file_with_prefix_with_count(
    const std::optional<std::string>& prefix, int count) {
    std::string name = prefix.value_or(dealImagePart::getPrefixDateScript());
    auto archive = archiveFor(name, prefix);
    if (!archive) return "";
    std::vector<std::string> sources;
    zip_writer writer;
    bool ok = writer.open(archive->writePath());
    // Stops at the first unusable picture. A count of zero or less adds no entries, so the result
    // then depends only on open and close.
    for (int n = 0; ok && n < count; ++n) {
        // For example, name "x" and n 2 give Documents/x_2.jpg.
        std::string source = documentsFile(fnd::format("%@_%d.jpg", name, n));
        bool usable = !source.empty() && fnd::file::exists(source) &&
                      fnd::file::size(source) > kSmallestZippedPicture;
        if (!usable) {
            fnd::log::warn("zip: picture %d is missing or too small", n);
            ok = false;
            break;
        }
        // The entry is stored under the file's bare name, for example "x_2.jpg".
        ok = writer.addFile(source, fnd::file::lastComponent(source));
        sources.push_back(source);
    }
    ok = writer.close() && ok;
    std::string path = archive->finish(ok);
    // The pictures were written for this archive only, so they go once it holds them; after
    // a failure they stay for another try.
    if (!path.empty()) {
        for (const auto& source : sources)
            fnd::file::removeAll(source);
    }
    return path;
}

bool general_deal_fun::UnzipFileTo_overWrite_with_open_file(const std::string& destination,
                                                            bool overwrite,
                                                            const std::string& archive) {
    // The overwrite flag goes to the extractor unchanged.
    auto result = zip_extractor::extract(archive, destination, overwrite);
    if (result != zip_extractor::Result::Ok)
        fnd::log::warn("unzip failed (%d)", static_cast<int>(result));
    return result == zip_extractor::Result::Ok;
}

std::string general_deal_fun::getPrefixDateScript() {
    return dealImagePart::getPrefixDateScript();
}

std::string general_deal_fun::getPrefixDateScript_random() {
    return fnd::date::fileStamp();
}

std::string general_deal_fun::get_lomo_time_format() {
    return fnd::date::format(fnd::Clock::nowSeconds(), "yyyyMMdd-HHmm", "UTC");
}

std::optional<std::string> general_deal_fun::getParamValueFromUrl_paramName(
    const std::string& url, const std::string& name) {
    // Both "id" and "id=" search for "id=". For "a?id=5&b=1" this finds "5".
    std::string key = fnd::str::hasSuffix(name, "=") ? name : name + "=";
    std::size_t at = url.find(key);
    if (at == std::string::npos) return std::nullopt;
    // Only the first match is tested. In "a?xid=1&id=2" the first "id=" follows 'x', so the result
    // is nullopt.
    if (at > 0) {
        char before = url[at - 1];
        if (before != '#' && before != '&' && before != '?') return std::nullopt;
    }
    std::size_t start = at + key.size();
    // With no later '&' the value runs to the end of the URL.
    std::size_t end = url.find('&', start);
    std::string value =
        url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // A value that fails to decode comes back raw.
    return fnd::str::percentUnescape(value).value_or(value);
}

void general_deal_fun::title_label_font(const std::shared_ptr<fnd::Object>&) {}

}  // namespace zorvan
