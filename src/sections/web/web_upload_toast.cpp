#include "sections/web/web_upload_toast.h"

#include "gfx/color.h"
#include "gfx/font.h"
#include "ui/layer.h"
#include "ui/screen.h"

namespace zorvan {

std::shared_ptr<web_upload_toast> web_upload_toast::show(const std::shared_ptr<ui::View>& view,
                                                         const std::string& text,
                                                         std::function<void()> done) {
    if (!view) return nullptr;
    // A newer notice replaces one still fading, so that two never overlap.
    auto children = view->subviews();
    for (const auto& child : children)
        if (std::dynamic_pointer_cast<web_upload_toast>(child)) child->removeFromSuperview();
    float w = ui::Screen::main().bounds().width();
    auto toast = fnd::make<web_upload_toast>();
    gfx::Size size{w * 300 / 640, w * 90 / 640};
    gfx::Rect bounds = view->bounds();
    toast->setFrame({bounds.width() / 2 - size.width / 2, bounds.height() / 2 - size.height / 2,
                     size.width, size.height});
    toast->setOpaque(true);
    toast->setTextAlignment(gfx::TextAlignment::Center);
    toast->setTextColor(gfx::Color::whiteColor());
    toast->setFont(gfx::Font::systemFont(gfx::Font::systemFontSize()));
    toast->setBackgroundColor(gfx::Color::white(0, 0.5f));
    toast->layer().setCornerRadius(5);
    toast->setClipsToBounds(true);
    toast->setText(text);
    view->addSubview(toast);
    ui::View::animate(
        kFadeSeconds, [toast] { toast->setAlpha(0); },
        // The fade is kept by the toast's own layer: held weakly, a screen closed before the
        // fade ends frees the toast with it.
        [remove = fnd::bindWeak(toast, &web_upload_toast::removeFromSuperview),
         done = std::move(done)](bool) {
            remove();
            if (done) done();
        });
    return toast;
}

}  // namespace zorvan
