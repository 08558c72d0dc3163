#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace zorvan::demo {

// A value bound to a statement parameter: text, a number, a blob or null.
struct StoreValue {
    enum class Kind { Text, Number, Blob, Null };
    StoreValue(const std::string& t) : text(t) {}
    StoreValue(const char* t) : text(t) {}
    StoreValue(std::string_view t) : text(t) {}
    StoreValue(int n) : number(n), kind(Kind::Number) {}
    StoreValue(std::int64_t n) : number(n), kind(Kind::Number) {}
    StoreValue(std::nullptr_t) : kind(Kind::Null) {}
    static StoreValue blob(std::string_view bytes) {
        StoreValue v(bytes);
        v.kind = Kind::Blob;
        return v;
    }

    std::string_view text;
    std::int64_t number = 0;
    Kind kind = Kind::Text;
};

// One SQLite file of the demo service (WAL), opened once and shared by the server's threads:
// whoever uses it holds lock() for the whole operation. Every value is bound, none pasted.
class StoreDb {
  public:
    // nullptr with `error` set when the file cannot be opened or is no database.
    static std::unique_ptr<StoreDb> open(const std::string& path, std::string& error);
    ~StoreDb();
    StoreDb(const StoreDb&) = delete;
    StoreDb& operator=(const StoreDb&) = delete;

    std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock(mutex_); }
    sqlite3* handle() const { return db_; }
    bool exec(const char* sql);
    std::string lastError() const;
    int userVersion();
    bool setUserVersion(int version);

  private:
    explicit StoreDb(sqlite3* db) : db_(db) {}
    sqlite3* db_ = nullptr;
    std::recursive_mutex mutex_;
};

// One statement: binds the values, steps, finalises when it goes out of scope.
class StoreQuery {
  public:
    StoreQuery(StoreDb& db, const char* sql, std::initializer_list<StoreValue> values = {});
    ~StoreQuery();
    StoreQuery(const StoreQuery&) = delete;
    StoreQuery& operator=(const StoreQuery&) = delete;

    bool next();  // true while it gives rows
    bool run();   // runs to the end; true without error
    int changes() const;
    std::string text(int column) const;
    std::int64_t integer(int column) const;
    bool isNull(int column) const;

  private:
    StoreDb& db_;
    sqlite3_stmt* statement_ = nullptr;
    bool failed_ = false;
};

// "begin immediate" on construction; rolled back on destruction unless committed.
class StoreTransaction {
  public:
    explicit StoreTransaction(StoreDb& db);
    ~StoreTransaction();
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;
    bool begun() const { return begun_; }
    bool commit();

  private:
    StoreDb& db_;
    bool begun_ = false;
    bool done_ = false;
};

}  // namespace zorvan::demo
