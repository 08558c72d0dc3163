#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "fnd/object.h"

namespace zorvan {

// The process-wide dictionary that keeps the pending share or payment object alive while another
// application is in front, so the URL that brings the user back finds it. The newest object
// stored under a key wins; nothing removes an entry but a replacement or an explicit removal.
// Created once, on first use; safe from any thread.
class MainCache : public fnd::Object {
  public:
    static constexpr const char* kShareDelegateSinaWeibo = "kShareDelegateSinaWeibo";
    static constexpr const char* kShareDelegateWeChat = "kShareDelegateWeChat";
    static constexpr const char* kShareDelegateAlipay = "kShareDelegateAlipay";

    static std::shared_ptr<MainCache> sharedMainCache();

    // nullptr when nothing is stored under the key.
    std::shared_ptr<fnd::Object> objectForKey(const std::string& key) const;
    // Storing nullptr removes the key.
    void setObject_forKey(std::shared_ptr<fnd::Object> object, const std::string& key);
    void removeObjectForKey(const std::string& key);
    void removeAllObjects();

    // A spare assigned slot; nothing reads or writes it.
    std::weak_ptr<fnd::Object> _temp_delegate;

  private:
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<fnd::Object>> cacheDic_;
};

}  // namespace zorvan
