#include "service/chat/chet_message_state.h"

#include <sqlite3.h>

#include "service/chat/chet_info_db.h"

namespace zorvan {

bool chet_message_state::update_message_state_with_send_time(const std::string& sendTime,
                                                             int state) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(chet_info_db::dataFilePath().c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, 5000);
    bool changed = false;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "update chet_db set message_state = ? where add_time = ?", -1,
                           &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_int(statement, 1, state);
        sqlite3_bind_text(statement, 2, sendTime.data(), int(sendTime.size()), SQLITE_TRANSIENT);
        changed = sqlite3_step(statement) == SQLITE_DONE && sqlite3_changes(db) > 0;
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return changed;
}

}  // namespace zorvan
