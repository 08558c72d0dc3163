#pragma once

#include <map>
#include <memory>

#include "fnd/object.h"

namespace zorvan {

// Gives each view one loader delegate of type Adapter for as long as the view lives, so the
// picture-by-address operations of a view kind can withdraw the view's own requests. Main
// thread only, as views are.
template <class Adapter, class ViewT>
class web_cache_binding {
  public:
    static std::shared_ptr<Adapter> of(const std::shared_ptr<ViewT>& view) {
        auto& entries = table();
        purge(entries);
        auto found = entries.find(view.get());
        if (found != entries.end()) return found->second.adapter;
        auto adapter = fnd::make<Adapter>(std::weak_ptr<ViewT>(view));
        entries[view.get()] = {view, adapter};
        return adapter;
    }
    // The view's delegate when it has one.
    static std::shared_ptr<Adapter> find(const ViewT* view) {
        auto& entries = table();
        purge(entries);
        auto found = entries.find(view);
        return found != entries.end() ? found->second.adapter : nullptr;
    }

  private:
    struct Entry {
        std::weak_ptr<ViewT> view;
        std::shared_ptr<Adapter> adapter;
    };
    static std::map<const ViewT*, Entry>& table() {
        static std::map<const ViewT*, Entry> entries;
        return entries;
    }
    // Views that have gone take their delegates with them (an address may be reused).
    static void purge(std::map<const ViewT*, Entry>& entries) {
        for (auto it = entries.begin(); it != entries.end();) {
            if (it->second.view.expired()) {
                it = entries.erase(it);
            } else {
                ++it;
            }
        }
    }
};

}  // namespace zorvan
