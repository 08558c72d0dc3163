/*
 * Force-decodes pictures on the global queue and answers each request's delegate on the main
 * thread through answer, whose closure holds the decoder, delegate, picture and user info until
 * then. Both entry points fall back to the undecoded picture when force-decoding gives null.
 */
#include "service/PixlodeDecoder.h"

#include "fnd/dispatch.h"
#include "service/local_picture.h"

namespace zorvan {

namespace {

// Posts without waiting; a null delegate gets no call.
void answer(std::shared_ptr<PixlodeDecoder> decoder,
            std::shared_ptr<PixlodeDecoderDelegate> delegate, gfx::ImagePtr image,
            std::any userInfo) {
    fnd::dispatch::async_main([decoder = std::move(decoder), delegate = std::move(delegate),
                               image = std::move(image), userInfo = std::move(userInfo)] {
        if (delegate)
            delegate->imageDecoder_didFinishDecodingImage_userInfo(*decoder, image, userInfo);
    });
}

}  // namespace

// One decoder for the process, made on the first call; the local static is initialized once even
// with concurrent callers.
std::shared_ptr<PixlodeDecoder> PixlodeDecoder::sharedImageDecoder() {
    static auto decoder = fnd::make<PixlodeDecoder>();
    return decoder;
}

void PixlodeDecoder::decodeImage_withDelegate_userInfo(
    gfx::ImagePtr image, std::shared_ptr<PixlodeDecoderDelegate> delegate, std::any userInfo) {
    // The closure holds the decoder, so it stays alive while the work waits on the queue.
    fnd::dispatch::async_global([self = self<PixlodeDecoder>(), image = std::move(image),
                                 delegate = std::move(delegate), userInfo = std::move(userInfo)] {
        gfx::ImagePtr decoded = UIImage_ForceDecode::decodedImageWithImage(image);
        // When force-decoding gives null, for example for a picture 0 pixels wide, the original
        // picture is sent instead.
        answer(self, delegate, decoded ? decoded : image, userInfo);
    });
}

void PixlodeDecoder::decodeData_withScale_delegate_userInfo(
    std::string bytes, float scale, std::shared_ptr<PixlodeDecoderDelegate> delegate,
    std::any userInfo) {
    fnd::dispatch::async_global([self = self<PixlodeDecoder>(), bytes = std::move(bytes), scale,
                                 delegate = std::move(delegate), userInfo = std::move(userInfo)] {
        // Null when the bytes are no whole picture; force-decoding then also gives null, so the
        // delegate receives null.
        gfx::ImagePtr image = local_picture::decode_whole(bytes, scale);
        gfx::ImagePtr decoded = UIImage_ForceDecode::decodedImageWithImage(image);
        answer(self, delegate, decoded ? decoded : image, userInfo);
    });
}

gfx::ImagePtr UIImage_ForceDecode::decodedImageWithImage(const gfx::ImagePtr& image) {
    // A null or empty picture gives null, for example one of 0 by 100 pixels.
    if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0) return nullptr;
    // Pictures are decoded into premultiplied 32-bit pixels as they are made; what is left is
    // to stand them upright so drawing needs no turn.
    return image->upright();
}

}  // namespace zorvan
