// (1) Received messages stored per second by the chat store (id, row, unread counter and last
// message in one transaction, pooled connection, statements prepared once) against the same
// statements through the bare SQLite C API on one connection, prepared once, with the same
// pragmas and transactions, in the same run. (2) The history window of one conversation and the
// start-up set-up on a file of 100,000 messages, half of them in that conversation.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fnd/date.h"
#include "fnd/format.h"
#include "fnd/sandbox.h"
#include "service/chat/chet_db_statements.h"
#include "service/chat/chet_info_db.h"

namespace {

using namespace zorvan;
// Partner ids come from this count: receivedMessage cycles through "2000" to "2199", and LargeFile
// spreads its even rows over odd ids from "2001" to "2199".
constexpr int kPartners = 200;
constexpr int kLargeFileRows = 100000;
// The receiving user of every generated message, and the own side of every row in the large file.
const std::string kOwnId = "1001";

// A fresh home for one benchmark, removed at its end.
struct BenchHome {
    // Stays empty when mkdtemp fails, and every benchmark checks this before it touches the store.
    std::string path;
    BenchHome() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zorvan-chatdb-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in the buffer itself and returns null on failure,
        // so path is only set to a directory that was actually created.
        if (::mkdtemp(pattern.data())) path = pattern;
        // Pooled connections left from an earlier benchmark are closed before the home moves to
        // the new directory.
        chet_info_db::close_connections();
        fnd::Sandbox::setHome(path);
    }
    ~BenchHome() {
        // The store's connections are closed before the directory holding their file is deleted.
        chet_info_db::close_connections();
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

// Builds message i. The partner cycles with i % 200, so i = 205 gives partner "2005". The notice
// id is i itself, so it rises by one per iteration.
chet_received_message receivedMessage(int i) {
    chet_received_message message;
    message.own_id = kOwnId;
    message.partner_id = std::to_string(2000 + i % kPartners);
    message.notice_id = i;
    message.row.send_id = message.partner_id;
    message.row.rec_id = kOwnId;
    message.row.content = "message text number " + std::to_string(i);
    message.row.send_time = "2014-11-23 00:00:00";
    message.last_content = message.row.content;
    return message;
}

void BM_StoreReceived_ChatStore(benchmark::State& state) {
    BenchHome home;
    // Either a missing temporary directory or a failed store set-up skips the benchmark before any
    // timing.
    if (home.path.empty() || !chet_info_db::create_chet_db()) {
        state.SkipWithError("no chat file");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        auto outcome = chet_info_db::store_received_message(receivedMessage(i++));
        // Any outcome other than stored ends the run with an error rather than timing partial
        // work.
        if (outcome.result != chet_info_db::store_result::stored) {
            state.SkipWithError("not stored");
            return;
        }
    }
    // kIsRate divides the iteration count by the elapsed time, giving messages per second.
    state.counters["messages/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Owns the bare connection and every statement prepared through it. The destructor finalizes the
// statements before closing, because sqlite3_close refuses a connection that still has unfinalized
// statements.
struct BareStatements {
    sqlite3* db = nullptr;
    std::vector<sqlite3_stmt*> statements;
    ~BareStatements() {
        for (auto* s : statements)
            sqlite3_finalize(s);
        sqlite3_close(db);
    }
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        // The persistent flag tells SQLite that the statement is kept and reused across the whole
        // loop.
        sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        statements.push_back(s);
        return s;
    }
};

void bareText(sqlite3_stmt* s, int index, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the bound string may be destroyed before the
    // statement is stepped.
    sqlite3_bind_text(s, index, value.data(), int(value.size()), SQLITE_TRANSIENT);
}

// Steps once, then resets and clears the bindings so the same prepared statement can run again
// with new values. It reports success only when the step ended with SQLITE_DONE.
bool bareRun(sqlite3_stmt* s) {
    int result = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return result == SQLITE_DONE;
}

void BM_StoreReceived_BareSqlite(benchmark::State& state) {
    BenchHome home;
    if (home.path.empty() || !chet_info_db::create_chet_db()) {
        state.SkipWithError("no chat file");
        return;
    }
    // The store's pooled connections are closed so that the bare connection works on the file
    // alone.
    chet_info_db::close_connections();
    BareStatements bare;
    // NOMUTEX opens the connection without its own mutex, which fits here because only this thread
    // uses it.
    if (sqlite3_open_v2(chet_info_db::dataFilePath().c_str(), &bare.db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        state.SkipWithError("no chat file");
        return;
    }
    // A locked file is retried for up to 5000 ms before a step fails with SQLITE_BUSY.
    sqlite3_busy_timeout(bare.db, 5000);
    sqlite3_exec(bare.db, "pragma journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(bare.db, "pragma synchronous=NORMAL", nullptr, nullptr, nullptr);
    namespace sql = chet_db_statements;
    // "begin immediate" takes the write lock when the transaction starts, not at its first write.
    sqlite3_stmt* begin = bare.prepare("begin immediate");
    sqlite3_stmt* commit = bare.prepare("commit");
    sqlite3_stmt* receivedId = bare.prepare(sql::kInsertReceivedId);
    sqlite3_stmt* row = bare.prepare(sql::kInsertMessage);
    sqlite3_stmt* addCounter = bare.prepare(sql::kAddUnreadCounter);
    sqlite3_stmt* count = bare.prepare(sql::kCountUnread);
    sqlite3_stmt* last = bare.prepare(sql::kReplaceLastMessage);
    int i = 0;
    for (auto _ : state) {
        const chet_received_message m = receivedMessage(i++);
        const chet_message_row& r = m.row;
        // Timestamp bound as the last parameter of the last-message statement.
        const std::string now = fnd::date::nowText();
        // ok is chained with &&, so after the first failing step the remaining statements,
        // including commit, are no longer stepped.
        bool ok = bareRun(begin);
        bareText(receivedId, 1, m.own_id);
        sqlite3_bind_int64(receivedId, 2, *m.notice_id);
        bareText(receivedId, 3, r.content);
        ok = ok && bareRun(receivedId);
        // Message parameters: nine texts at 1 to 9, the integer state at 10, then six texts at 11
        // to 16. LargeFile binds the same layout.
        int index = 1;
        for (const std::string* v : {&r.send_id, &r.rec_id, &r.content, &r.pic, &r.big_url, &r.mp3,
                                     &r.send_time, &r.type, &r.url})
            bareText(row, index++, *v);
        sqlite3_bind_int64(row, index++, r.state);
        for (const std::string* v :
             {&r.wifi_url, &r.card_style, &r.card_title, &r.card_text1, &r.card_text2, &r.is_me})
            bareText(row, index++, *v);
        ok = ok && bareRun(row);
        bareText(addCounter, 1, m.partner_id);
        bareText(addCounter, 2, m.own_id);
        ok = ok && bareRun(addCounter);
        bareText(count, 1, m.own_id);
        bareText(count, 2, m.partner_id);
        ok = ok && bareRun(count);
        // The last-message statement takes six text parameters, ending with the timestamp.
        index = 1;
        for (const std::string* v :
             {&m.partner_id, &m.own_id, &m.last_content, &r.big_url, &r.mp3, &now})
            bareText(last, index++, *v);
        ok = ok && bareRun(last) && bareRun(commit);
        if (!ok) {
            // The connection's latest error text becomes the skip message.
            state.SkipWithError(sqlite3_errmsg(bare.db));
            return;
        }
    }
    state.counters["messages/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// A home whose chat file holds 100,000 messages: half between the own user and partner 2000,
// the rest spread over the other partners, a minute apart.
struct LargeFile {
    BenchHome home;
    // Set only when the final commit succeeds. The individual inserts are not checked.
    bool ready = false;
    LargeFile() {
        if (home.path.empty() || !chet_info_db::create_chet_db()) return;
        // The store's pool is closed so that the bulk insert runs on its own connection.
        chet_info_db::close_connections();
        sqlite3* db = nullptr;
        if (sqlite3_open(chet_info_db::dataFilePath().c_str(), &db) != SQLITE_OK) return;
        // All 100,000 inserts share one transaction.
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, chet_db_statements::kInsertMessage, -1, &s, nullptr);
        for (int i = 0; i < kLargeFileRows; ++i) {
            // Odd rows go to "2000", which gives the 50,000 rows of that conversation. Even rows
            // get 2001 + i % 200: i = 2 gives "2003", and i = 200 gives "2001".
            const std::string partner = std::to_string(i % 2 ? 2000 : 2001 + i % kPartners);
            // Every third row is sent by the own user to the partner. The other rows run the other
            // way.
            const bool mine = i % 3 == 0;
            // Each row is 60 s after the previous one, starting at 1.4e9 seconds and formatted in
            // UTC.
            const std::string key =
                fnd::date::format(1.4e9 + i * 60.0, "yyyy-MM-dd HH:mm:ss", "UTC");
            const std::string text = "message text number " + std::to_string(i);
            bareText(s, 1, mine ? kOwnId : partner);
            bareText(s, 2, mine ? partner : kOwnId);
            bareText(s, 3, text);
            for (int column : {4, 5, 6})
                bareText(s, column, "");
            bareText(s, 7, key);
            bareText(s, 8, "normal");
            bareText(s, 9, "");
            sqlite3_bind_int(s, 10, 0);
            for (int column : {11, 12, 13, 14, 15})
                bareText(s, column, "");
            bareText(s, 16, "0");
            // The step result is ignored here. Only the commit decides whether the file is ready.
            bareRun(s);
        }
        sqlite3_finalize(s);
        ready = sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
    }
};

void BM_HistoryWindow_100kRows(benchmark::State& state) {
    LargeFile file;
    if (!file.ready) {
        state.SkipWithError("no large file");
        return;
    }
    for (auto _ : state) {
        // Reads the history window between the own user and partner "2000", the conversation that
        // holds half the file.
        auto window = chet_info_db::chet_db_info_with_send_id_rec_id_with_date(kOwnId, "2000");
        // A window with any count other than 100 entries ends the benchmark.
        if (window["info"].size() != 100) {
            state.SkipWithError("short window");
            return;
        }
        benchmark::DoNotOptimize(window);
    }
}

void BM_CreateChetDb_100kRows(benchmark::State& state) {
    LargeFile file;
    if (!file.ready) {
        state.SkipWithError("no large file");
        return;
    }
    for (auto _ : state) {
        chet_info_db::close_connections();  // a start opens the file anew
        if (!chet_info_db::create_chet_db()) {
            state.SkipWithError("set-up failed");
            return;
        }
    }
}

}  // namespace

// Each store benchmark runs for at least 2 s and reports microseconds per message.
BENCHMARK(BM_StoreReceived_ChatStore)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_StoreReceived_BareSqlite)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_HistoryWindow_100kRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateChetDb_100kRows)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
