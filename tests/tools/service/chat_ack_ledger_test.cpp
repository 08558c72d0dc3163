// Which stored message a recipient's acknowledgement names, as the broker's events reach the
// relay: reconnects heard of late, messages the broker took while nobody was subscribed, and
// the broker's numbers running over.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "demo/chat_ack_ledger.h"

namespace zorvan::demo {
namespace {

struct Step {
    enum Kind { HandOver, Taken, Subscribed, Ended, Ack } kind;
    int mid = 0;  // the relay's own number (HandOver, Taken) or the broker's (Ack)
    std::string user = "1001";
    std::int64_t stored = 0;                 // HandOver: the stored message
    std::optional<std::int64_t> names = {};  // Ack: what it must name
};

// The relay hands a message over and the broker takes it at once.
std::vector<Step> sent(int relayMid, std::int64_t stored, const std::string& user = "1001") {
    return {{.kind = Step::HandOver, .mid = relayMid, .user = user, .stored = stored},
            {.kind = Step::Taken, .mid = relayMid}};
}

std::vector<Step> join(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(ChatAckLedgerTest, AnAcknowledgementNamesTheMessageTheBrokerNumberedSo) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"in order, each once", join({{{.kind = Step::Subscribed}},
                                      sent(7, 100),
                                      sent(8, 101),
                                      {{.kind = Step::Ack, .mid = 2, .names = 101},
                                       {.kind = Step::Ack, .mid = 1, .names = 100},
                                       {.kind = Step::Ack, .mid = 1}}})},
        // The user reconnected; the relay handed message 101 over before it heard of the new
        // subscription, and the broker took it after: it is the new connection's first. The
        // kept messages sent again on the subscription follow it.
        {"a reconnect heard of late", join({{{.kind = Step::Subscribed}},
                                            sent(1, 100),
                                            {{.kind = Step::HandOver, .mid = 2, .stored = 101},
                                             {.kind = Step::Subscribed},
                                             {.kind = Step::Taken, .mid = 2}},
                                            sent(3, 100),
                                            sent(4, 101),
                                            {{.kind = Step::Ack, .mid = 1, .names = 101},
                                             {.kind = Step::Ack, .mid = 2, .names = 100},
                                             {.kind = Step::Ack, .mid = 3, .names = 101}}})},
        // Taken before the new subscription: it went to the old connection, which numbered it.
        {"taken before the reconnect",
         join({{{.kind = Step::Subscribed}},
               sent(1, 100),
               {{.kind = Step::Subscribed}},
               sent(2, 100),
               {{.kind = Step::Ack, .mid = 1, .names = 100}, {.kind = Step::Ack, .mid = 2}}})},
        {"taken while nobody was subscribed",
         join({{{.kind = Step::Subscribed}, {.kind = Step::Ended}},
               sent(1, 100),
               {{.kind = Step::Ack, .mid = 1}, {.kind = Step::Subscribed}},
               sent(2, 100),
               {{.kind = Step::Ack, .mid = 1, .names = 100}}})},
        {"an acknowledgement of the old connection after it ended",
         join({{{.kind = Step::Subscribed}},
               sent(1, 100),
               {{.kind = Step::Ended}, {.kind = Step::Ack, .mid = 1}}})},
        {"another user's number",
         join({{{.kind = Step::Subscribed}, {.kind = Step::Subscribed, .user = "2001"}},
               sent(1, 100, "2001"),
               {{.kind = Step::Ack, .mid = 1},
                {.kind = Step::Ack, .mid = 1, .user = "2001", .names = 100}}})},
        {"a number the relay never handed over",
         {{.kind = Step::Subscribed},
          {.kind = Step::Taken, .mid = 5},
          {.kind = Step::Ack, .mid = 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChatAckLedger ledger;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            SCOPED_TRACE(i);
            switch (s.kind) {
                case Step::HandOver:
                    ledger.handedOver(s.mid, s.user, s.stored);
                    break;
                case Step::Taken:
                    ledger.taken(s.mid);
                    break;
                case Step::Subscribed:
                    ledger.subscribed(s.user);
                    break;
                case Step::Ended:
                    ledger.ended(s.user);
                    break;
                case Step::Ack:
                    EXPECT_EQ(ledger.acknowledged(s.user, s.mid), s.names);
                    break;
            }
        }
    }
}

TEST(ChatAckLedgerTest, TheBrokersNumbersRunFrom1AgainAfterTheLargest) {
    ChatAckLedger ledger;
    ledger.subscribed("1001");
    for (int i = 0; i < ChatAckLedger::kLargestMid + 1; ++i) {
        ledger.handedOver(i % 60000 + 1, "1001", 1000 + i);
        ledger.taken(i % 60000 + 1);
    }
    EXPECT_EQ(ledger.acknowledged("1001", 1), 1000 + ChatAckLedger::kLargestMid);
    EXPECT_EQ(ledger.acknowledged("1001", ChatAckLedger::kLargestMid),
              1000 + ChatAckLedger::kLargestMid - 1);
}

}  // namespace
}  // namespace zorvan::demo
