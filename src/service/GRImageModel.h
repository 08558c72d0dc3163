#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "fnd/object.h"
#include "service/PixlodeManager.h"

namespace zorvan {

// What a page of the picture viewer is told about its picture.
class GRImageModelDelegate {
  public:
    virtual ~GRImageModelDelegate() = default;
    virtual void downLoadImageWithProgress_forURL(float /*fraction*/, const std::string& /*url*/) {}
    virtual void downLoadImageDidSucceedWithImage_forURL(const gfx::ImagePtr&,
                                                         const std::string& /*url*/) {}
    virtual void downLoadImageDidFailForURL(const std::string& /*url*/) {}
};

// Between the viewer's pages and the image loader: one waiting page per address, told the
// progress, the picture or the failure. Main thread only.
class GRImageModel : public fnd::Object, public PixlodeManagerDelegate {
  public:
    static std::shared_ptr<GRImageModel> shareImageModel();
    // Drops the shared instance (tests).
    static void releaseShareImageModel();

    // While the address downloads, the given page gets the current fraction and nothing else
    // changes; otherwise the page becomes the one told about the address and the picture is
    // looked up or fetched. A page that is gone by then is not told.
    void updateUIWithImageUrl_delegate(const std::string& url,
                                       const std::shared_ptr<GRImageModelDelegate>& delegate);
    void downLoadImageWithUrl(const std::string& url);

    void webImageManager_totalBytesWritten_expectedTotalBytes_forURL(
        PixlodeManager&, std::int64_t, std::int64_t, const std::string& url) override;
    void webImageManager_didFinishWithImage_forURL(PixlodeManager&, const gfx::ImagePtr& image,
                                                   const std::string& url) override;
    void webImageManager_didFailWithError_forURL(PixlodeManager&,
                                                 const std::optional<PixlodeError>&,
                                                 const std::string& url) override;

    std::size_t waitingCount() const { return delegateDic_.size(); }

  private:
    // The entry of an address the loader still downloads (taken out of the map when asked).
    std::optional<std::weak_ptr<GRImageModelDelegate>> waitingFor(const std::string& url,
                                                                  bool take);

    std::map<std::string, std::weak_ptr<GRImageModelDelegate>> delegateDic_;
};

}  // namespace zorvan
