#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace zorvan::demo {

// Which stored message an acknowledgement names. The broker numbers what it sends one connection
// 1, 2, 3... (then from 1 again after 65535), and a recipient acknowledges by that number. The
// relay cannot see the broker's numbers, so it counts them, in the broker's own order of
// events: a message counts for the connection that is subscribed when the broker takes it (its
// acknowledgement to the relay), not when the relay hands it over. The broker's log and its
// acknowledgements reach the relay on one connection, in the order the broker made them, so a
// reconnect the relay hears of late cannot number a message for the wrong connection.
//
// Not thread safe: the relay calls it under its own lock.
class ChatAckLedger {
  public:
    static constexpr int kLargestMid = 65535;

    // The relay handed the broker a message for the user under the relay's own message id.
    void handedOver(int relayMid, const std::string& userId, std::int64_t storedId);
    // The broker took the message: it went to the user's connection when one was subscribed.
    void taken(int relayMid);
    // A connection of the user subscribed to its topic: the broker numbers from 1 again.
    void subscribed(const std::string& userId);
    // The user's connection ended (or was replaced): nothing is delivered until it subscribes.
    void ended(const std::string& userId);
    // The stored message the user's acknowledgement of the broker's number names, once.
    std::optional<std::int64_t> acknowledged(const std::string& userId, int mid);

    bool online(const std::string& userId) const;
    // Handed over and not yet taken; the relay's own connection ended, none will be.
    void forgetHandedOver() { handedOver_.clear(); }

  private:
    struct Connection {
        bool online = false;
        int lastMid = 0;
        std::map<int, std::int64_t> inFlight;  // the broker's number -> stored message
    };
    struct HandedOver {
        std::string userId;
        std::int64_t storedId;
    };

    std::map<std::string, Connection> connections_;
    std::map<int, HandedOver> handedOver_;
};

}  // namespace zorvan::demo
