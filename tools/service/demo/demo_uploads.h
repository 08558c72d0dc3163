#pragma once

#include <string>
#include <vector>

#include "demo/demo_store.h"
#include "support/service_stub.h"

namespace zorvan::demo {

// The card editors' picture uploads (head, cover, works), kept in the store and served under
// "/demo/uploads/NAME" across restarts. A file must be a JPEG or PNG picture (a works upload
// may be a zip of them), within the size caps; its name is made here, never taken from the
// request. The form's "hash" must be the one the application computes for its "drosk_id".
class DemoUploads {
  public:
    static constexpr std::size_t kLargestPicture = 4 * 1024 * 1024;
    static constexpr std::size_t kMostPicturesPerZip = 30;

    DemoUploads(DemoStore& store, std::string base);
    // Answers the upload endpoints and serves every upload already kept.
    void install(testing::ServiceStub& stub);

    // "image/jpeg" or "image/png" for bytes that are such a picture; "" otherwise.
    static std::string pictureType(const std::string& bytes);
    // "audio/mpeg" for bytes that begin as an MP3 file within the cap; "" otherwise.
    static std::string soundType(const std::string& bytes);
    // Keeps a file of a chat message ("photo": a picture, "sound": an MP3) from the user;
    // its address, "" when it is neither or cannot be stored.
    std::string keepChatFile(const std::string& userId, const std::string& mediaType,
                             const std::string& bytes);
    // The pictures of a zip archive in archive order; nullopt when it is no archive, holds
    // something else, or passes the caps.
    static std::optional<std::vector<std::string>> zipPictures(const std::string& bytes);

  private:
    testing::StubAnswer upload(const std::string& kind, const testing::ServiceCall& call);
    // Stores one picture; its address, "" on failure.
    std::string keep(const std::string& userId, const std::string& kind, const std::string& bytes,
                     const std::string& type);
    void serve(const std::string& name);

    DemoStore& store_;
    std::string base_;
    testing::ServiceStub* stub_ = nullptr;
};

}  // namespace zorvan::demo
