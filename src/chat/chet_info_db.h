#pragma once

#include <map>
#include <optional>
#include <string>

#include "fnd/object.h"

namespace zorvan {

// The chat store: the SQLite file "drosk_image_database1188.db" in Documents. Class methods
// only; every operation opens its own connection, runs bound statements and closes it again,
// so any thread may call any operation. Only the set-up and the unread counters are here yet.
class chet_info_db : public fnd::Object {
  public:
    static constexpr const char* kFileName = "drosk_image_database1188.db";
    static constexpr const char* kNewPartnerNotification = "application_get_new_icon_information";

    static std::string dataFilePath();

    // Creates the tables and indexes that are missing (adding newer columns to older files)
    // and turns messages left sending into failed ones. False when the file cannot be opened.
    static bool create_chet_db();

    // Partner id -> unread count over the conversations the user received; empty when the
    // file cannot be opened.
    static std::map<std::string, int> return_chat_list_with_rec_id(const std::string& recId);
    // Type 0 clears the pair's unread count in both directions; any other type adds the pair
    // when missing (posting kNewPartnerNotification with [partner, own] when added) and adds 1.
    static void update_chat_list_num_with_send_id_with_rec_id_with_type(const std::string& sendId,
                                                                        const std::string& recId,
                                                                        int type);
};

}  // namespace zorvan
