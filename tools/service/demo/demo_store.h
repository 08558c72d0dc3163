#pragma once

#include <memory>
#include <string>

#include "demo/store_db.h"

namespace zorvan::demo {

// The demo service's state in one SQLite file: people and their cards, accounts, tokens,
// follows, uploads and chat messages kept for their recipients. The schema carries its version
// (SQLite's user_version); opening an older file runs the steps up to the latest, each in one
// transaction. A new file is seeded from the demo data (people.json, cards/).
class DemoStore {
  public:
    static constexpr int kLatestVersion = 2;

    // Opens or creates the file; nullptr with `error` set when it cannot. `upTo` stops at an
    // older version (tests of a migration).
    static std::unique_ptr<DemoStore> open(const std::string& path, const std::string& data,
                                           std::string& error, int upTo = kLatestVersion);

    StoreDb& db() { return *db_; }
    int version() { return db_->userVersion(); }

  private:
    explicit DemoStore(std::unique_ptr<StoreDb> db) : db_(std::move(db)) {}
    bool migrate(const std::string& data, int upTo, std::string& error);
    bool seed(const std::string& data, std::string& error);

    std::unique_ptr<StoreDb> db_;
};

}  // namespace zorvan::demo
