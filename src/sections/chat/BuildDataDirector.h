#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "fnd/object.h"

namespace zorvan {

class NSBubbleData;

// Makes bubble records from message dictionaries as the history window and the live incoming
// path deliver them.
class BuildDataDirector : public fnd::Object {
  public:
    // Text from "content", pictures from "small_pic" and "pic", voice "mp3", label "time"
    // (none when absent), the user's side when "send_id" is the own id, state "state" and
    // played flag "mp3_read" (0 when absent), then "type", "url", "dif_key", "wifi_url" and
    // the card fields.
    static std::shared_ptr<NSBubbleData> create_data_from_dic(const nlohmann::json& dic,
                                                              const std::string& ownId);
};

}  // namespace zorvan
