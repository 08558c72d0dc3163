#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gfx/image.h"
#include "kit/ClubNoImgPlaceholderView.h"
#include "service/PixlodeManager.h"
#include "service/web_cache_binding.h"

namespace zorvan {

// The picture-by-address steps shared by the view kinds: withdraw the view's earlier request,
// show the picture at hand or the placeholder, else download. `Picture` says how a view kind
// holds a picture: `put` sets it as given (placeholders), `show` as a loaded picture is shown
// (clipped for the round kinds). Main thread only.
template <class Adapter, class ViewT, class Picture>
struct web_cache_loading {
    using Binding = web_cache_binding<Adapter, ViewT>;
    using ViewPtr = std::shared_ptr<ViewT>;

    static void load(const ViewPtr& view, const std::string& url, const gfx::ImagePtr& placeholder,
                     int options, bool autoDownload) {
        if (!view) return;
        auto manager = PixlodeManager::sharedManager();
        auto adapter = Binding::of(view);
        if (!showAtHand(*manager, adapter, *view, url, placeholder)) return;
        if (autoDownload) manager->downloadWithURL_delegate_options(url, adapter, options);
    }

    static void loadWithBlocks(const ViewPtr& view, const std::string& url,
                               const gfx::ImagePtr& placeholder, int options,
                               PixlodeManager::Success success, PixlodeManager::Failure failure) {
        if (!view) return;
        auto manager = PixlodeManager::sharedManager();
        auto adapter = Binding::of(view);
        if (!showAtHand(*manager, adapter, *view, url, placeholder)) return;
        manager->downloadWithURL_delegate_options_success_failure(
            url, adapter, options, std::move(success), std::move(failure));
    }

    // True when the picture is shown or on its way.
    static bool loadClub(const ViewPtr& view, const std::string& url,
                         const std::shared_ptr<ui::View>& placeholderView, int options,
                         bool autoDownload) {
        if (!view) return false;
        auto manager = PixlodeManager::sharedManager();
        auto adapter = Binding::of(view);
        manager->cancelForDelegate(adapter.get());
        if (url.empty()) {
            if (placeholderView) view->addSubview(placeholderView);
            return false;
        }
        if (auto image = manager->imageWithURL(url)) {
            Picture::show(*view, image);
            return true;
        }
        if (placeholderView) view->addSubview(placeholderView);
        if (!autoDownload) return false;
        manager->downloadWithURL_delegate_options(url, adapter, options);
        return true;
    }

    static void deletePlaceholderView(const ViewPtr& view) {
        if (!view) return;
        std::vector<std::shared_ptr<ui::View>> placeholders;
        for (const auto& subview : view->subviews())
            if (dynamic_cast<ClubNoImgPlaceholderView*>(subview.get()))
                placeholders.push_back(subview);
        for (const auto& placeholder : placeholders)
            placeholder->removeFromSuperview();
    }

    static void cancel(const ViewPtr& view) {
        if (!view) return;
        if (auto adapter = Binding::find(view.get()))
            PixlodeManager::sharedManager()->cancelForDelegate(adapter.get());
    }

    // A finished download replaces any placeholder view.
    static void finish(const std::weak_ptr<ViewT>& weakView, const gfx::ImagePtr& image) {
        auto view = weakView.lock();
        if (!view || !image) return;
        deletePlaceholderView(view);
        Picture::show(*view, image);
    }

  private:
    // Withdraws the earlier request and shows what is at hand; true when a download is wanted.
    static bool showAtHand(PixlodeManager& manager, const std::shared_ptr<Adapter>& adapter,
                           ViewT& view, const std::string& url, const gfx::ImagePtr& placeholder) {
        manager.cancelForDelegate(adapter.get());
        if (url.empty()) {
            Picture::put(view, placeholder);
            return false;
        }
        if (auto image = manager.imageWithURL(url)) {
            Picture::show(view, image);
            return false;
        }
        Picture::put(view, placeholder);
        return true;
    }
};

}  // namespace zorvan
