/*
 * Opens the demo service's SQLite store and brings its schema up to date, filling each new step's
 * tables from the demo data. `open` hands the file to `migrate`, which walks from the file's
 * user_version up to `upTo`. Each step runs in one transaction: the step's statements, then `seed`
 * for the version it reaches, then the new version number, then the commit. `seed` picks what to
 * fill by version: people at 1, nothing at 2, and events, evaluations and bookings at 3.
 * Evaluations read the people table, so they rely on step 1 having been seeded first. Event start
 * times are moved forward so they keep their distance from today.
 */
#include "demo/demo_store.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "fnd/clock.h"
#include "fnd/date.h"
#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/str.h"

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
    // 3: outdoor events and their sign-ups, evaluations and bookings.
    "create table events (id text primary key, title text not null, cover text not null,"
    " organizer text not null, start_time text not null, budget text not null, icon_text text"
    " not null default '', icon_bg text not null default '1', finished integer not null default"
    " 0, joined integer not null default 0, seq integer not null);"
    "create table signups (event_id text not null references events(id), user_id text not null,"
    " since integer not null, primary key (event_id, user_id));"
    "create table evaluations (id integer primary key autoincrement, subject text not null,"
    " author text not null default '', author_name text not null, rating integer not null,"
    " comment text not null, time text not null);"
    "create index evaluations_subject on evaluations(subject, time);"
    "create table bookings (payment_no text primary key, buyer text not null, seller text not"
    " null, label text not null, paid integer not null default 0, created integer not null);"
    "create index bookings_pair on bookings(buyer, seller);",
};

// A start "yyyy-MM-dd HH:mm" moved by whole days; a text that is no such date stays.
std::string movedByDays(const std::string& start, std::int64_t days) {
    // The date is read and written as UTC, so moving it by whole days of 86400 seconds keeps the
    // clock time. A start at 19:30 moved by 3 is three days later, still at 19:30. A text that
    // does not parse comes back unchanged.
    auto at = fnd::date::parse(start, "yyyy-MM-dd HH:mm", "UTC");
    return at ? fnd::date::format(*at + double(days) * 86400, "yyyy-MM-dd HH:mm", "UTC") : start;
}

// Whole days from the day the data's dates were written for ("dated", China time) to today, so
// a new store's events lie as far ahead of today as the data has them; 0 without one.
std::int64_t daysSinceDated(const Json& page) {
    // "dated" is read as midnight UTC of that day, and today is the current time plus 8 hours, so
    // the day count follows China's calendar. At 20:00 UTC the added hours cross into the next
    // day. If "dated" is day N and today is day N+10, the result is 10. A missing or unreadable
    // "dated" gives 0.
    auto dated = fnd::date::parse(fnd::json::text(page, "dated"), "yyyy-MM-dd", "UTC");
    if (!dated) return 0;
    const double today = fnd::Clock::nowSeconds() + 8 * 3600;
    return std::int64_t(today / 86400) - std::int64_t(*dated / 86400);
}

std::optional<Json> readJson(const std::string& data, const std::string& name) {
    // A missing file reads as "", which fails to parse, so it returns nullopt like a file whose
    // top level is not an object.
    auto parsed = fnd::json::parse(fnd::file::read(fnd::file::join(data, name)).value_or(""));
    if (!parsed || !parsed->is_object()) return std::nullopt;
    return parsed;
}

}  // namespace

std::unique_ptr<DemoStore> DemoStore::open(const std::string& path, const std::string& data,
                                           std::string& error, int upTo) {
    auto db = StoreDb::open(path, error);
    // If migration fails, the store made here is destroyed on return, which releases the database,
    // and only the error is left.
    if (!db) return nullptr;
    std::unique_ptr<DemoStore> store(new DemoStore(std::move(db)));
    if (!store->migrate(data, upTo, error)) return nullptr;
    return store;
}

bool DemoStore::migrate(const std::string& data, int upTo, std::string& error) {
    // The lock is held for the whole migration, so nothing reaches the tables halfway through a
    // step.
    auto lock = db_->lock();
    int version = db_->userVersion();
    // A version above kLatestVersion has steps this code does not have, so the file is refused
    // rather than used.
    if (version < 0 || version > kLatestVersion) {
        error = "the store has schema version " + std::to_string(version) +
                ", newer than this service knows";
        return false;
    }
    // A new file starts at user_version 0 and runs every step. A file at 1 opened with upTo 3 runs
    // kSteps[1] and kSteps[2], reaching 3. Only steps that run are seeded, so rows in an existing
    // store are never seeded twice.
    for (; version < upTo && version < int(kSteps.size()); ++version) {
        StoreTransaction transaction(*db_);
        // The commit comes last and only runs when every earlier part succeeds. A step that fails
        // at any point is never committed with a raised version.
        bool ok = transaction.begun() && db_->exec(kSteps[version]) &&
                  seed(version + 1, data, error) && db_->setUserVersion(version + 1) &&
                  transaction.commit();
        if (!ok) {
            // The seed functions set their own messages; a failure that set none, such as a failed
            // statement or commit, gets the step number and SQLite's last error.
            if (error.empty())
                error = "schema step " + std::to_string(version + 1) + ": " + db_->lastError();
            return false;
        }
    }
    return true;
}

bool DemoStore::seed(int version, const std::string& data, std::string& error) {
    // Step 2 creates uploads and messages, which start empty, so it has nothing to seed.
    switch (version) {
        case 1:
            return seedPeople(data, error);
        case 3:
            return seedEvents(data, error) && seedEvaluations(data, error) &&
                   seedBookings(data, error);
        default:
            return true;
    }
}

// The people of the demo with their cards; the service's address stays "${base}" in the store
// and is filled in when answered.
bool DemoStore::seedPeople(const std::string& data, std::string& error) {
    auto people =
        fnd::json::parse(fnd::file::read(fnd::file::join(data, "people.json")).value_or(""));
    // The people file is required: without it the first step fails and the store is not created.
    if (!people || !people->is_array()) {
        error = "no people.json in " + data;
        return false;
    }
    int seq = 0;
    for (const auto& p : *people) {
        const std::string id = fnd::json::text(p, "user_id");
        // Entries without a user_id are skipped and do not advance seq.
        if (id.empty()) continue;
        // A person without a card file gets "{}", the same as the column's default. A repeated
        // user_id breaks the primary key and fails the whole step.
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

namespace zorvan::demo {

// The outdoor events of the demo's event list pages, in their order.
bool DemoStore::seedEvents(const std::string& data, std::string& error) {
    int seq = 0;
    // Every file in service/ whose name starts with the event list prefix is read. Each page is
    // shifted by its own "dated", and unreadable pages are skipped.
    for (const auto& name : fnd::file::list(fnd::file::join(data, "service"))) {
        if (!fnd::str::hasPrefix(name, "get_waipai_list")) continue;
        auto page = readJson(data, "service/" + name);
        if (!page) continue;
        const std::int64_t days = daysSinceDated(*page);
        for (const auto& e : fnd::json::member(fnd::json::member(*page, "data"), "list")) {
            const std::string id = fnd::json::text(e, "id");
            if (id.empty()) continue;
            // "or ignore" keeps the first row of an id that appears on more than one page. The seq
            // column takes the id's numeric value, not the counter below.
            StoreQuery insert(
                *db_,
                "insert or ignore into events (id, title, cover, organizer,"
                " start_time, budget, icon_text, icon_bg, finished, joined, seq)"
                " values (?,?,?,?,?,?,?,?,?,?,?)",
                {id, fnd::json::text(e, "title"), fnd::json::text(e, "cover_image"),
                 fnd::json::text(e, "nickname"),
                 movedByDays(fnd::json::text(e, "start_time"), days), fnd::json::text(e, "budget"),
                 fnd::json::text(e, "icon_text"), fnd::json::text(e, "icon_bg"),
                 fnd::json::text(e, "is_finish") == "1" ? 1 : 0,
                 fnd::str::intValue(fnd::json::text(e, "event_join")), fnd::str::intValue(id)});
            if (!insert.run()) {
                error = "seeding event " + id + ": " + db_->lastError();
                return false;
            }
            // This counts every entry with an id, including those ignored as duplicates, so it
            // only tells whether any event was found.
            ++seq;
        }
    }
    // A data folder with no events at all fails step 3.
    if (seq == 0) error = "no events in " + data;
    return seq > 0;
}

// The demo's evaluations, given to every person of the demo.
bool DemoStore::seedEvaluations(const std::string& data, std::string& error) {
    auto file = readJson(data, "service/get_comment_list.json");
    if (!file) {
        error = "no get_comment_list.json in " + data;
        return false;
    }
    // The list sits under data.data; a missing member gives no evaluations, which is not an error.
    const Json& list = fnd::json::member(fnd::json::member(*file, "data"), "data");
    // People are walked in seq order, and each gets every entry of the list. For example, 5 people
    // and 4 comments make 20 rows. author stays at its default '', and only the author's name is
    // kept.
    StoreQuery people(*db_, "select user_id from people order by seq");
    while (people.next()) {
        const std::string subject = people.text(0);
        for (const auto& e : list) {
            StoreQuery insert(*db_,
                              "insert into evaluations (subject, author_name, rating, comment,"
                              " time) values (?,?,?,?,?)",
                              {subject, fnd::json::text(e, "u_name"),
                               fnd::str::intValue(fnd::json::text(e, "rating")),
                               fnd::json::text(e, "comment"), fnd::json::text(e, "time")});
            if (!insert.run()) {
                error = "seeding evaluations: " + db_->lastError();
                return false;
            }
        }
    }
    return true;
}

// The bookings the demo shows between two of its people ("buyer" and "seller" of each entry).
bool DemoStore::seedBookings(const std::string& data, std::string& error) {
    auto file = readJson(data, "service/get_date_info.json");
    // The bookings file is optional: without it the step goes on with no bookings.
    if (!file) return true;
    int n = 0;
    for (const auto& e : fnd::json::member(fnd::json::member(*file, "data"), "value")) {
        const std::string buyer = fnd::json::text(e, "buyer"),
                          seller = fnd::json::text(e, "seller");
        if (buyer.empty() || seller.empty()) continue;
        // Payment numbers run DEMO1, DEMO2… over the kept entries only. Every seeded booking is
        // marked paid and dated at the moment of seeding.
        StoreQuery insert(*db_,
                          "insert into bookings (payment_no, buyer, seller, label, paid, created)"
                          " values (?,?,?,?,1,?)",
                          {"DEMO" + std::to_string(++n), buyer, seller, fnd::json::text(e, "str"),
                           std::int64_t(fnd::Clock::nowSeconds())});
        if (!insert.run()) {
            error = "seeding bookings: " + db_->lastError();
            return false;
        }
    }
    return true;
}

}  // namespace zorvan::demo
