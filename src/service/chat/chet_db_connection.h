#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace zorvan {

// A connection to the chat database file with the statements it has prepared. Connections are
// pooled: an operation leases one, uses it on its own thread and hands it back, so a file is
// opened once per concurrent user and each statement is prepared once per connection.
class chet_db_connection {
  public:
    ~chet_db_connection();
    chet_db_connection(const chet_db_connection&) = delete;
    chet_db_connection& operator=(const chet_db_connection&) = delete;

    sqlite3* handle() const { return db_; }
    // Runs statements without values; false on failure (expected for repeated set-up steps).
    bool exec(const char* sql);
    // The statement for this text, prepared on first use; nullptr when it does not prepare.
    // The text must be a literal: it is cached by its address.
    sqlite3_stmt* statement(const char* sql);
    std::string lastError() const;

    // Leasing. The pool follows the file: when the home moves or the file is replaced, idle
    // connections are closed and leased ones are closed when handed back.
    class lease {
      public:
        lease() = default;
        explicit lease(std::unique_ptr<chet_db_connection> c) : connection_(std::move(c)) {}
        lease(lease&&) = default;
        lease& operator=(lease&&) = default;
        ~lease();
        explicit operator bool() const { return connection_ != nullptr; }
        chet_db_connection* operator->() const { return connection_.get(); }
        chet_db_connection& operator*() const { return *connection_; }

      private:
        std::unique_ptr<chet_db_connection> connection_;
    };
    // An idle connection to the current file, or a new one; empty when the file cannot be opened.
    // A file that is no database is set aside ("….unreadable-N") and a new one set up.
    static lease acquire();
    // Closes every idle connection; leased ones close when handed back (a restart in tests).
    static void close_all();
    // How long a statement waits for another connection's lock before it fails.
    static void set_busy_timeout(int milliseconds);

  private:
    chet_db_connection(sqlite3* db, std::uint64_t generation);
    static std::unique_ptr<chet_db_connection> open(const std::string& path,
                                                    std::uint64_t generation, int busyTimeout);
    static void release(std::unique_ptr<chet_db_connection> connection);
    void applyBusyTimeout(int milliseconds);

    sqlite3* db_ = nullptr;
    std::uint64_t generation_ = 0;
    int busyTimeout_ = -1;
    std::unordered_map<const char*, sqlite3_stmt*> statements_;
};

// A value bound to a statement parameter.
struct chet_db_value {
    chet_db_value(const std::string& text) : text(text) {}
    chet_db_value(const char* text) : text(text) {}
    chet_db_value(std::string_view text) : text(text) {}
    chet_db_value(int number) : number(number), isNumber(true) {}
    chet_db_value(std::int64_t number) : number(number), isNumber(true) {}

    std::string_view text;
    std::int64_t number = 0;
    bool isNumber = false;
};

// One use of a cached statement: binds the values (copied), steps, and resets the statement
// when it goes out of scope.
class chet_db_query {
  public:
    chet_db_query(chet_db_connection& connection, const char* sql,
                  std::initializer_list<chet_db_value> values);
    ~chet_db_query();
    chet_db_query(const chet_db_query&) = delete;
    chet_db_query& operator=(const chet_db_query&) = delete;

    bool prepared() const { return statement_ != nullptr; }
    // True while it gives rows.
    bool next();
    // Runs to the end; true when it finished without error.
    bool run();
    // Rows changed by the last run.
    int changes() const;
    std::string text(int column) const;
    std::int64_t integer(int column) const;

  private:
    chet_db_connection& connection_;
    sqlite3_stmt* statement_ = nullptr;
};

// "begin immediate" on construction; rolled back on destruction unless committed. Immediate,
// so a delivery that cannot have the write lock fails before it writes anything.
class chet_db_transaction {
  public:
    explicit chet_db_transaction(chet_db_connection& connection);
    ~chet_db_transaction();
    chet_db_transaction(const chet_db_transaction&) = delete;
    chet_db_transaction& operator=(const chet_db_transaction&) = delete;

    bool begun() const { return begun_; }
    bool commit();

  private:
    chet_db_connection& connection_;
    bool begun_ = false;
    bool done_ = false;
};

}  // namespace zorvan
