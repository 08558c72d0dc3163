// The reading windows of the message table: history, cards and the report transcript.
#include <cstdio>

#include "fnd/str.h"
#include "service/chat/chet_db_connection.h"
#include "service/chat/chet_db_statements.h"
#include "service/chat/chet_info_db.h"

namespace zorvan {

namespace {

constexpr const char* kChetHistorySql = chet_db_statements::kHistoryWindow;
constexpr const char* kChetCardSql = chet_db_statements::kCardWindow;
enum ChetWindowColumn {
    kChetColId,
    kChetColSendId,
    kChetColRecId,
    kChetColContent,
    kChetColPic,
    kChetColMp3,
    kChetColType,
    kChetColUrl,
    kChetColBigUrl,
    kChetColAddTime,
    kChetColState,
    kChetColWifiUrl,
    kChetColCardStyle,
    kChetColCardTitle,
    kChetColCardText1,
    kChetColCardText2,
    kChetColMp3Read,
};

// A message's key: its first 19 characters, or a fixed old time when it is shorter.
std::string chetWindowKey(const std::string& addTime) {
    return addTime.size() >= 19 ? addTime.substr(0, 19) : "2012-09-20 15:05:28";
}

nlohmann::json chetWindow(const char* sql, const std::string& a, const std::string& b, bool cards) {
    nlohmann::json result = {{"info", nlohmann::json::array()}, {"key", nlohmann::json::array()}};
    auto db = chet_db_connection::acquire();
    if (!db) return result;
    chet_db_query rows(*db, sql, {a, b, 100});
    std::vector<nlohmann::json> newestFirst;
    std::string previousKey, newestDate, newestRecId;
    bool haveNewestDate = false, haveNewestRecId = false;
    while (rows.next()) {
        const std::string addTime = rows.text(kChetColAddTime);
        const std::string key = chetWindowKey(addTime);
        nlohmann::json row = {
            {"send_id", rows.text(kChetColSendId)},
            {"rec_id", rows.text(kChetColRecId)},
            {"small_pic", rows.text(kChetColPic)},
            {"pic", rows.text(kChetColBigUrl)},
            {"content", rows.text(kChetColContent)},
            {"mp3", rows.text(kChetColMp3)},
            {"type", rows.text(kChetColType)},
            {"url", rows.text(kChetColUrl)},
            {"wifi_url", rows.text(kChetColWifiUrl)},
            {"card_style", rows.text(kChetColCardStyle)},
            {"card_text1", rows.text(kChetColCardText1)},
            {"card_text2", rows.text(kChetColCardText2)},
            {"card_title", rows.text(kChetColCardTitle)},
            {"state", rows.integer(kChetColState)},
            {"dif_key", key},
        };
        if (!cards) row["mp3_read"] = rows.integer(kChetColMp3Read);
        // A newer message that follows this one by the gap rule shows its time.
        if (!newestFirst.empty() &&
            chet_info_db::get_time_stamp_from_str_with_pre_time_stamp(key, previousKey) == 1)
            newestFirst.back()["time"] = previousKey;
        // Every 15th message counted from the newest shows its time.
        if ((newestFirst.size() + 1) % 15 == 0) row["time"] = key;
        if (!haveNewestDate && addTime.size() >= 19) {
            newestDate = key;
            haveNewestDate = true;
        }
        if (!haveNewestRecId) {
            newestRecId = rows.text(kChetColSendId);
            haveNewestRecId = true;
        }
        result["key"].push_back(std::to_string(rows.integer(kChetColId)));
        newestFirst.push_back(std::move(row));
        previousKey = key;
    }
    if (!newestFirst.empty()) newestFirst.back()["time"] = previousKey;
    auto& info = result["info"];
    for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it)
        info.push_back(std::move(*it));
    if (haveNewestDate) result["newest_date"] = newestDate;
    if (!cards && haveNewestRecId) result["newest_rec_id"] = newestRecId;
    return result;
}

// A local file shows as a word; a downloaded one as its address.
std::string chetReportPart(const std::string& value, const char* word) {
    if (!fnd::str::hasPrefix(value, "http") && fnd::str::length16(value) > 5) return word;
    return value;
}

}  // namespace

nlohmann::json chet_info_db::chet_db_info_with_send_id_rec_id_with_date(const std::string& a,
                                                                        const std::string& b) {
    return chetWindow(kChetHistorySql, a, b, false);
}

nlohmann::json chet_info_db::cardRecordsWithMyUserId_toUserId_date(const std::string& ownId,
                                                                   const std::string& partnerId) {
    return chetWindow(kChetCardSql, ownId, partnerId, true);
}

std::vector<std::string> chet_info_db::chet_db_info_with_send_id_rec_id(const std::string& a,
                                                                        const std::string& b) {
    std::vector<std::string> lines;
    auto db = chet_db_connection::acquire();
    if (!db) return lines;
    chet_db_query rows(*db, kChetHistorySql, {a, b, 50});
    while (rows.next()) {
        lines.push_back(
            chetWindowKey(rows.text(kChetColAddTime)) + " " + rows.text(kChetColSendId) + " " +
            chetReportPart(rows.text(kChetColBigUrl), "图片") +
            chetReportPart(rows.text(kChetColMp3), "音乐") + rows.text(kChetColContent));
    }
    return lines;
}

std::vector<std::string> chet_info_db::chet_db_img_info_with_id(const std::string& userId) {
    std::vector<std::string> files;
    auto db = chet_db_connection::acquire();
    if (!db) return files;
    chet_db_query rows(
        *db,
        "select pic, mp3 from chet_db where send_id = ?1 or rec_id = ?1 order by id desc limit 50",
        {userId});
    while (rows.next()) {
        for (int column : {0, 1}) {
            std::string value = rows.text(column);
            if (fnd::str::length16(value) > 10) files.push_back(std::move(value));
        }
    }
    return files;
}

int chet_info_db::get_time_stamp_from_str_with_pre_time_stamp(const std::string& a,
                                                              const std::string& b) {
    int ta[6] = {}, tb[6] = {};
    std::sscanf(a.c_str(), "%d-%d-%d %d:%d:%d", &ta[0], &ta[1], &ta[2], &ta[3], &ta[4], &ta[5]);
    std::sscanf(b.c_str(), "%d-%d-%d %d:%d:%d", &tb[0], &tb[1], &tb[2], &tb[3], &tb[4], &tb[5]);
    // Field by field, not the date as a whole; the seconds are not compared.
    if (ta[0] < tb[0] || ta[1] < tb[1] || ta[2] < tb[2] || ta[3] < tb[3] || ta[4] + 3 < tb[4])
        return 1;
    return 0;
}

std::string chet_info_db::sqliteEscape(const std::optional<std::string>& text) {
    if (!text) return {};
    std::string escaped;
    escaped.reserve(text->size());
    for (char c : *text) {
        switch (c) {
            case '/':
                escaped += "//";
                break;
            case '\'':
                escaped += "''";
                break;
            case '[':
                escaped += "/[";
                break;
            case ']':
                escaped += "/]";
                break;
            case '%':
                escaped += "/%";
                break;
            case '&':
                escaped += "/&";
                break;
            case '_':
                escaped += "/_";
                break;
            case '(':
                escaped += "/(";
                break;
            case ')':
                escaped += "/)";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

}  // namespace zorvan
