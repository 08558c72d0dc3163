/*
 * Takes picture uploads for the stub service, stores them in the demo store and serves each one
 * back at an address of its own. `install` must run first: it records the stub that `serve` routes
 * through, answers the icon, cover and picture upload paths, and routes every upload already
 * stored. An upload is checked for its parts, its hash and a known user, then stored by `keep`
 * either as one picture or as each picture of a zip. `keep` is also the path for chat photos and
 * sounds through `keepChatFile`. Types are recognised from the bytes themselves, never from a name
 * or header.
 */
#include "demo/demo_uploads.h"

#include <minizip/unzip.h>
#include <stdlib.h>
#include <unistd.h>

#include "demo/demo_people.h"
#include "demo/password_hash.h"
#include "fnd/bundle.h"
#include "fnd/clock.h"
#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/str.h"

namespace zorvan::demo {

namespace {

using Json = nlohmann::json;
using testing::ServiceCall;
using testing::StubAnswer;

// Stored files are answered at base_ + this prefix + their name.
constexpr const char* kServedPrefix = "/demo/uploads/";

// Refusals answer code "1" with the reason as the message; accepted uploads answer code "0".
StubAnswer refusedUpload(const char* why) {
    return StubAnswer::json({{"code", "1"}, {"message", why}});
}

// A zip archive read from a private temporary file, closed and removed by the destructor.
class ZipFile {
  public:
    explicit ZipFile(const std::string& bytes) {
        // mkstemp replaces the X's with a unique name and creates the file for this process. If
        // that fails, zip_ stays null and get() reports it.
        char path[] = "/tmp/zorvan-upload-XXXXXX";
        int fd = mkstemp(path);
        if (fd < 0) return;
        path_ = path;
        bool written = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
        ::close(fd);
        // A short write leaves zip_ null, but path_ is already set, so the destructor still
        // removes the file.
        if (written) zip_ = unzOpen64(path_.c_str());
    }
    ~ZipFile() {
        // The archive is closed before its file is unlinked.
        if (zip_) unzClose(zip_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    unzFile get() const { return zip_; }

  private:
    std::string path_;
    unzFile zip_ = nullptr;
};

}  // namespace

DemoUploads::DemoUploads(DemoStore& store, std::string base)
    : store_(store), base_(std::move(base)) {}

void DemoUploads::install(testing::ServiceStub& stub) {
    stub_ = &stub;
    // Three kinds, each with and without "_wifi", give six paths, all handled by `upload`.
    for (const char* kind : {"icon", "cover", "pic"}) {
        for (const char* twin : {"", "_wifi"}) {
            stub.answer(std::string("/mobile_app/upload/upload_") + kind + twin + ".php",
                        [this, kind = std::string(kind)](const ServiceCall& call) {
                            return upload(kind, call);
                        });
        }
    }
    // Names are gathered under the lock and routed after it is released, so uploads kept in
    // earlier runs answer again after a restart.
    std::vector<std::string> names;
    {
        auto lock = store_.db().lock();
        StoreQuery q(store_.db(), "select name from uploads");
        while (q.next())
            names.push_back(q.text(0));
    }
    for (const auto& name : names)
        serve(name);
}

std::string DemoUploads::pictureType(const std::string& bytes) {
    // Fewer than 16 bytes cannot hold the PNG checks, which read up to byte 15, and anything above
    // kLargestPicture is refused outright.
    if (bytes.size() < 16 || bytes.size() > kLargestPicture) return "";
    // A JPEG must begin with the start-of-image marker and have an end-of-image marker in its last
    // 64 bytes, or anywhere when it is 64 bytes or shorter. For 1000 bytes the search starts at
    // 936.
    if (bytes.compare(0, 3, "\xFF\xD8\xFF") == 0 &&
        bytes.find("\xFF\xD9", bytes.size() > 64 ? bytes.size() - 64 : 0) != std::string::npos)
        return "image/jpeg";
    // A PNG must have the 8-byte signature and then IHDR as its first chunk type at offset 12.
    if (bytes.compare(0, 8, std::string("\x89PNG\r\n\x1A\n", 8)) == 0 &&
        bytes.compare(12, 4, "IHDR") == 0)
        return "image/png";
    return "";
}

std::string DemoUploads::soundType(const std::string& bytes) {
    if (bytes.size() < 16 || bytes.size() > kLargestPicture) return "";
    const auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
    // MP3 is an ID3 tag or a frame sync: 0xFF followed by a byte with its top three bits set. For
    // example, 0xFB & 0xE0 is 0xE0.
    if (bytes.compare(0, 3, "ID3") == 0 || (b0 == 0xFF && (b1 & 0xE0) == 0xE0)) return "audio/mpeg";
    if (bytes.compare(0, 4, "OggS") == 0) return "audio/ogg";  // the application's own voice
    return "";
}

std::string DemoUploads::keepChatFile(const std::string& userId, const std::string& mediaType,
                                      const std::string& bytes) {
    // A media type other than "photo" or "sound" gives an empty type, so nothing is stored and ""
    // is returned.
    const std::string type = mediaType == "photo"   ? pictureType(bytes)
                             : mediaType == "sound" ? soundType(bytes)
                                                    : "";
    return type.empty() ? "" : keep(userId, "chat-" + mediaType, bytes, type);
}

std::optional<std::vector<std::string>> DemoUploads::zipPictures(const std::string& bytes) {
    ZipFile zip(bytes);
    if (!zip.get()) return std::nullopt;
    std::vector<std::string> pictures;
    for (int rc = unzGoToFirstFile(zip.get()); rc == UNZ_OK; rc = unzGoToNextFile(zip.get())) {
        // This check runs before each entry is read, so an archive with one entry more than the
        // limit is refused as a whole.
        if (pictures.size() == kMostPicturesPerZip) return std::nullopt;
        unz_file_info64 info{};
        // The declared size is checked before a buffer of that size is made.
        if (unzGetCurrentFileInfo64(zip.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) !=
                UNZ_OK ||
            info.uncompressed_size > kLargestPicture)
            return std::nullopt;
        if (unzOpenCurrentFile(zip.get()) != UNZ_OK) return std::nullopt;
        std::string picture(static_cast<std::size_t>(info.uncompressed_size), '\0');
        int read = picture.empty() ? 0
                                   : unzReadCurrentFile(zip.get(), picture.data(),
                                                        static_cast<unsigned>(picture.size()));
        // Closing checks the CRC once the whole entry has been read.
        bool whole = read == int(picture.size()) && unzCloseCurrentFile(zip.get()) == UNZ_OK;
        // A short read, a failed CRC check or an entry that is not a picture refuses the whole
        // archive; no picture from it is kept.
        if (!whole || pictureType(picture).empty()) return std::nullopt;
        pictures.push_back(std::move(picture));
    }
    // An archive with no entries is refused too.
    if (pictures.empty()) return std::nullopt;
    return pictures;
}

StubAnswer DemoUploads::upload(const std::string& kind, const ServiceCall& call) {
    // The upload is a multipart form: the file in "opus", the user in "drosk_id", and "hash",
    // which must be the MD5 hex of the user id followed by the configured suffix.
    const auto* file = call.request.part("opus");
    const auto* user = call.request.part("drosk_id");
    const auto* hash = call.request.part("hash");
    if (!file || !user || !hash || file->data.empty()) return refusedUpload("no file");
    const std::string userId = user->data;
    if (!DemoPeople::isUserId(userId) ||
        hash->data != PasswordHash::md5Hex(
                          userId + fnd::Bundle::main().setting("protocol/upload_hash_suffix")))
        return refusedUpload("wrong drosk_id or hash");
    {
        // A well-formed id with the right hash is still refused unless the person is in the store.
        auto lock = store_.db().lock();
        StoreQuery q(store_.db(), "select 1 from people where user_id = ?", {userId});
        if (!q.next()) return refusedUpload("no such user");
    }
    // A head is one picture; the card editors send a cover as a zip of one, as they send works.
    if (kind == "icon" || (kind == "cover" && !pictureType(file->data).empty())) {
        if (pictureType(file->data).empty()) return refusedUpload("not a picture");
        std::string address = keep(userId, kind, file->data, pictureType(file->data));
        if (address.empty()) return refusedUpload("not stored");
        // A single picture answers its address as a string; a zip answers an array of addresses in
        // archive order.
        return StubAnswer::json({{"code", "0"}, {"url", address}});
    }
    auto pictures = zipPictures(file->data);
    if (!pictures) return refusedUpload("not a zip of pictures");
    // When a later picture fails to store, the refusal is answered, but pictures already kept stay
    // stored and routed.
    Json urls = Json::array();
    for (const auto& picture : *pictures) {
        std::string address = keep(userId, kind, picture, pictureType(picture));
        if (address.empty()) return refusedUpload("not stored");
        urls.push_back(address);
    }
    return StubAnswer::json({{"code", "0"}, {"url", urls}});
}

std::string DemoUploads::keep(const std::string& userId, const std::string& kind,
                              const std::string& bytes, const std::string& type) {
    // The name is the first 24 characters of a random token plus an extension taken from the type.
    // Any type other than PNG, MP3 or Ogg gets ".jpg".
    const std::string token = PasswordHash::randomToken();
    if (type.empty() || token.empty()) return "";
    const std::string name = token.substr(0, 24) + (type == "image/png"    ? ".png"
                                                    : type == "audio/mpeg" ? ".mp3"
                                                    : type == "audio/ogg"  ? ".ogg"
                                                                           : ".jpg");
    {
        // The row is written under the lock and inside a transaction; any failure returns "" and
        // registers no route.
        auto lock = store_.db().lock();
        StoreTransaction transaction(store_.db());
        bool ok = transaction.begun() &&
                  StoreQuery(store_.db(),
                             "insert into uploads (name, user_id, kind, type, bytes, created)"
                             " values (?, ?, ?, ?, ?, ?)",
                             {name, userId, kind, type, StoreValue::blob(bytes),
                              std::int64_t(fnd::Clock::nowSeconds())})
                      .run() &&
                  transaction.commit();
        if (!ok) return "";
    }
    // The route is added only after the row is committed, so an address is never handed out for
    // bytes that were not stored.
    serve(name);
    return base_ + kServedPrefix + name;
}

void DemoUploads::serve(const std::string& name) {
    // Each request reads the row again, so the bytes stay in the store and not in memory. A row
    // that is gone answers 404, and the content type is the type stored with it.
    stub_->server().route(
        "GET", kServedPrefix + name, [this, name](const testing::RecordedRequest&) {
            auto lock = store_.db().lock();
            StoreQuery q(store_.db(), "select type, bytes from uploads where name = ?", {name});
            if (!q.next()) return testing::Reply::text("not found", 404);
            testing::Reply reply = testing::Reply::text(q.text(1));
            reply.contentType = q.text(0);
            return reply;
        });
}

}  // namespace zorvan::demo
