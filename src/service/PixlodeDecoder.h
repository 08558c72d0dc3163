#pragma once

#include <any>
#include <memory>
#include <string>

#include "fnd/object.h"
#include "gfx/image.h"

namespace zorvan {

class PixlodeDecoder;

class PixlodeDecoderDelegate {
  public:
    virtual ~PixlodeDecoderDelegate() = default;
    virtual void imageDecoder_didFinishDecodingImage_userInfo(PixlodeDecoder&, const gfx::ImagePtr&,
                                                              const std::any& /*userInfo*/) {}
};

// Decodes pictures off the main thread, on the global queue, and answers on the main thread
// without waiting. The delegate is kept alive until it has been answered.
class PixlodeDecoder : public fnd::Object {
  public:
    static std::shared_ptr<PixlodeDecoder> sharedImageDecoder();

    // Force-decodes the picture (keeping it as it is when that fails).
    void decodeImage_withDelegate_userInfo(gfx::ImagePtr image,
                                           std::shared_ptr<PixlodeDecoderDelegate> delegate,
                                           std::any userInfo);
    // Makes the picture from downloaded bytes first: nullptr when they are no whole picture.
    void decodeData_withScale_delegate_userInfo(std::string bytes, float scale,
                                                std::shared_ptr<PixlodeDecoderDelegate> delegate,
                                                std::any userInfo);
};

// The display-ready copy of a picture: its pixels drawn upright into a bitmap of the same scale.
class UIImage_ForceDecode {
  public:
    // nullptr when there is no picture or no bitmap could be made.
    static gfx::ImagePtr decodedImageWithImage(const gfx::ImagePtr& image);
};

}  // namespace zorvan
