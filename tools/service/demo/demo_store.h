#pragma once

#include <memory>
#include <string>

#include "demo/store_db.h"

namespace zorvan::demo {

// The demo service's state in one SQLite file: people and their cards, accounts, tokens,
// follows, uploads, chat messages kept for their recipients, outdoor events with their
// sign-ups, evaluations and bookings. The schema carries its version
// (SQLite's user_version); opening an older file runs the steps up to the latest, each in one
// transaction. Each step is seeded from the demo data (people.json, cards/, the event lists,
// evaluations and bookings of service/).
class DemoStore {
  public:
    static constexpr int kLatestVersion = 3;

    // Opens or creates the file; nullptr with `error` set when it cannot. `upTo` stops at an
    // older version (tests of a migration).
    static std::unique_ptr<DemoStore> open(const std::string& path, const std::string& data,
                                           std::string& error, int upTo = kLatestVersion);

    StoreDb& db() { return *db_; }
    int version() { return db_->userVersion(); }

  private:
    explicit DemoStore(std::unique_ptr<StoreDb> db) : db_(std::move(db)) {}
    bool migrate(const std::string& data, int upTo, std::string& error);
    // Fills what the step to `version` created from the demo data.
    bool seed(int version, const std::string& data, std::string& error);
    bool seedPeople(const std::string& data, std::string& error);
    bool seedEvents(const std::string& data, std::string& error);
    bool seedEvaluations(const std::string& data, std::string& error);
    bool seedBookings(const std::string& data, std::string& error);

    std::unique_ptr<StoreDb> db_;
};

}  // namespace zorvan::demo
