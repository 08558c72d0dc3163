#include "demo/demo_store.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "fnd/clock.h"
#include "fnd/file.h"
#include "fnd/json.h"

namespace zorvan::demo {

namespace {

using Json = nlohmann::json;

// Each step takes the schema from the version before it to its own.
const std::vector<const char*> kSteps = {
    // 1: people, accounts, tokens and follows.
    "create table people (user_id text primary key, nickname text not null, role text not null,"
    " sex text not null default '0', city text not null default '', location_id text not null"
    " default '', style text not null default '', credit text not null default '0', price integer"
    " not null default 0, hour text not null default '', fans integer not null default 0, tips"
    " text not null default '', icon text not null default '', card text not null default '{}',"
    " editor text not null default '{}', balance integer not null default 0, seq integer not null);"
    "create table accounts (phone text primary key, user_id text not null unique references"
    " people(user_id), password text not null, created integer not null);"
    "create table tokens (access text primary key, refresh text not null unique, user_id text"
    " not null references people(user_id), expires integer not null, refresh_expires integer"
    " not null);"
    "create index tokens_user on tokens(user_id);"
    "create table follows (follower text not null, followed text not null, since integer not"
    " null, primary key (follower, followed));"
    "create index follows_followed on follows(followed);",
    // 2: uploaded pictures and chat messages kept until their recipient acknowledges them.
    "create table uploads (name text primary key, user_id text not null, kind text not null,"
    " type text not null, bytes blob not null, created integer not null);"
    "create table messages (id integer primary key autoincrement, recipient text not null,"
    " sender text not null, body text not null, created integer not null, sent_mid integer not"
    " null default 0);"
    "create index messages_recipient on messages(recipient, id);",
};

}  // namespace

std::unique_ptr<DemoStore> DemoStore::open(const std::string& path, const std::string& data,
                                           std::string& error, int upTo) {
    auto db = StoreDb::open(path, error);
    if (!db) return nullptr;
    std::unique_ptr<DemoStore> store(new DemoStore(std::move(db)));
    if (!store->migrate(data, upTo, error)) return nullptr;
    return store;
}

bool DemoStore::migrate(const std::string& data, int upTo, std::string& error) {
    auto lock = db_->lock();
    int version = db_->userVersion();
    if (version < 0 || version > kLatestVersion) {
        error = "the store has schema version " + std::to_string(version) +
                ", newer than this service knows";
        return false;
    }
    for (; version < upTo && version < int(kSteps.size()); ++version) {
        StoreTransaction transaction(*db_);
        bool ok = transaction.begun() && db_->exec(kSteps[version]) &&
                  (version != 0 || seed(data, error)) && db_->setUserVersion(version + 1) &&
                  transaction.commit();
        if (!ok) {
            if (error.empty())
                error = "schema step " + std::to_string(version + 1) + ": " + db_->lastError();
            return false;
        }
    }
    return true;
}

// The people of the demo with their cards; the service's address stays "${base}" in the store
// and is filled in when answered.
bool DemoStore::seed(const std::string& data, std::string& error) {
    auto people =
        fnd::json::parse(fnd::file::read(fnd::file::join(data, "people.json")).value_or(""));
    if (!people || !people->is_array()) {
        error = "no people.json in " + data;
        return false;
    }
    int seq = 0;
    for (const auto& p : *people) {
        const std::string id = fnd::json::text(p, "user_id");
        if (id.empty()) continue;
        auto card = fnd::file::read(fnd::file::join(data, "cards/" + id + ".json"));
        StoreQuery insert(
            *db_,
            "insert into people (user_id, nickname, role, sex, city, location_id, style, credit,"
            " price, hour, fans, tips, icon, card, balance, seq) values"
            " (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
            {id, fnd::json::text(p, "nickname"), fnd::json::text(p, "role"),
             fnd::json::text(p, "sex"), fnd::json::text(p, "city"),
             fnd::json::text(p, "location_id"), fnd::json::text(p, "style"),
             fnd::json::text(p, "credit"), std::int64_t(fnd::json::intValue(p, "price")),
             fnd::json::text(p, "hour"), std::int64_t(fnd::json::intValue(p, "fans")),
             fnd::json::text(p, "tips"), fnd::json::text(p, "icon"), card.value_or("{}"),
             std::int64_t(0), ++seq});
        if (!insert.run()) {
            error = "seeding " + id + ": " + db_->lastError();
            return false;
        }
    }
    return true;
}

}  // namespace zorvan::demo
