#pragma once

// A test's own connection to the chat file: counts rows, plans queries and injects faults.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "service/chat/chet_info_db.h"

namespace zorvan::testing {

class ChatDbProbe {
  public:
    ChatDbProbe() {
        if (sqlite3_open(chet_info_db::dataFilePath().c_str(), &db_) != SQLITE_OK) {
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }
    ~ChatDbProbe() { sqlite3_close(db_); }
    ChatDbProbe(const ChatDbProbe&) = delete;
    ChatDbProbe& operator=(const ChatDbProbe&) = delete;

    sqlite3* handle() const { return db_; }
    bool exec(const std::string& sql) {
        return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // The first column of every row, as text.
    std::vector<std::string> column(const std::string& sql) {
        std::vector<std::string> values;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return {"<" + std::string(sqlite3_errmsg(db_)) + ">"};
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            values.push_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        sqlite3_finalize(statement);
        return values;
    }
    int count(const std::string& table) {
        auto values = column("select count(*) from " + table);
        return values.size() == 1 ? std::stoi(values[0]) : -1;
    }
    // The detail lines of the statement's query plan.
    std::vector<std::string> plan(const std::string& sql) {
        std::vector<std::string> lines;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, ("explain query plan " + sql).c_str(), -1, &statement,
                               nullptr) != SQLITE_OK)
            return {"<" + std::string(sqlite3_errmsg(db_)) + ">"};
        while (sqlite3_step(statement) == SQLITE_ROW)
            lines.push_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 3)));
        sqlite3_finalize(statement);
        return lines;
    }

  private:
    sqlite3* db_ = nullptr;
};

}  // namespace zorvan::testing
