/*
 * SetUp forces mobile reachability, drops the net_work_fun instance, saves the settings and
 * records every state notification from mtqq_fun. It then routes both payload hooks into deliver
 * and creates the first connection. A test calls useBroker and then newConnection so the fresh
 * client reads the new settings, and drives it with passUntil. Received messages land in
 * deliveries_, raw offline batches in batches_, and requested sleeps in sleeps_. TearDown drops
 * the connection before restoring the settings, releasing the network instance and clearing the
 * reachability override.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fnd/bundle.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "net/reachability.h"
#include "offline_batch_reader.h"
#include "service/chat/mtqq_fun.h"
#include "service/net_work_fun.h"
#include "support/app_test.h"
#include "support/test_ca.h"

namespace zorvan::testing {

// A driven chat connection (the test thread is its connection thread) pointed at a loopback
// broker, with deliveries recorded by a hook that queues their acknowledgement like the
// incoming handling does once it has stored them.
class ChatConnectionTest : public AppTest {
  protected:
    // One entry per object message handed to a hook; fromBatch marks those read out of an offline
    // batch.
    struct Delivery {
        int messageId = 0;
        nlohmann::json message;
        bool fromBatch = false;
    };
    // The notification handler writes values and the tests read it, both only under mutex.
    struct States : fnd::Object {
        std::mutex mutex;
        std::vector<int> values;
    };

    void SetUp() override {
        AppTest::SetUp();
        net::Reachability::setOverride(net::NetworkState::Mobile);
        net_work_fun::release_instance();
        savedSettings_ = fnd::Bundle::main().settings();
        states_ = std::make_shared<States>();
        fnd::NotificationCenter::defaultCenter().addObserver(
            states_, mtqq_fun::kStateNotification, [s = states_.get()](const fnd::Notification& n) {
                std::lock_guard lock(s->mutex);
                s->values.push_back(n.value.get<int>());
            });
        hooks_.payload = [this](const std::uint8_t* p, std::size_t n, int id,
                                const incoming_chat_message::ack_queue& ack) {
            // Parsing with exceptions off turns a malformed payload into a discarded value, which
            // is not an object, so deliver drops it without acknowledging.
            deliver(nlohmann::json::parse(p, p + n, nullptr, false), id, false, ack);
        };
        hooks_.offline_batch = [this](const std::uint8_t* p, std::size_t n,
                                      const incoming_chat_message::ack_queue& ack) {
            // The raw batch bytes are kept for inspection. Each message read from the batch is
            // delivered with fromBatch set and the same acknowledgement queue.
            batches_.emplace_back(p, p + n);
            readOfflineBatch(p, n,
                             [&](const nlohmann::json& m, int id) { deliver(m, id, true, ack); });
        };
        newConnection();
    }

    // A fresh client, as after a restart of the program (it reads the settings again).
    void newConnection() {
        connection_ =
            mtqq_fun::create_driven([this](double seconds) { sleeps_.push_back(seconds); });
        connection_->set_handlers(hooks_);
    }

    void TearDown() override {
        connection_.reset();
        fnd::Bundle::main().overrideSettings(savedSettings_);
        net_work_fun::release_instance();
        net::Reachability::clearOverride();
        AppTest::TearDown();
    }

    // Points the connection at a broker on 127.0.0.1 (Wi-Fi: localhost) with the test CA.
    void useBroker(int port, const TestCA& ca = TestCA::shared(), bool clientCertificate = true,
                   const std::string& host = "127.0.0.1") {
        // Starting from the saved settings means each call replaces any earlier chat_broker block
        // instead of adding to it.
        nlohmann::json settings = savedSettings_;
        settings["chat_broker"] = {{"host", {{"normal", host}, {"wifi", "localhost"}}},
                                   {"port", port},
                                   {"ca_file", ca.caFile()}};
        // Without a client certificate, the certificate and key members are left out entirely.
        if (clientCertificate) {
            settings["chat_broker"]["client_cert"] = ca.clientCertFile();
            settings["chat_broker"]["client_key"] = ca.clientKeyFile();
        }
        fnd::Bundle::main().overrideSettings(settings);
    }

    static void signIn(const std::string& userId) {
        net_work_fun::net_fun_instance()->login_with_id(userId);
    }

    // Runs passes until the condition holds; false after `maxPasses`.
    bool passUntil(const std::function<bool()>& condition, int maxPasses = 400) {
        // The condition is checked before each pass, so one that already holds runs no pass. The
        // final check lets a condition met by the last pass still count.
        for (int i = 0; i < maxPasses; ++i) {
            if (condition()) return true;
            connection_->run_pass();
        }
        return condition();
    }

    std::vector<int> states() {
        std::lock_guard lock(states_->mutex);
        // Returns a copy taken under the lock, so the caller can use it without holding the mutex.
        return states_->values;
    }
    void clearStates() {
        std::lock_guard lock(states_->mutex);
        states_->values.clear();
    }

    static std::vector<int> pending(const std::string& userId) {
        auto all = mtqq_fun::return_mid_infor_dic();
        // Pending ids are stored under "kitrel/" plus the user id; a user with no entry gives an
        // empty list.
        auto it = all.find("kitrel/" + userId);
        return it == all.end() ? std::vector<int>{} : it->get<std::vector<int>>();
    }

    // The hook's handling: records the message, then queues its acknowledgement (unless the
    // test holds acknowledgements back).
    void deliver(const nlohmann::json& message, int id, bool fromBatch,
                 const incoming_chat_message::ack_queue& ack) {
        // Non-objects, including failed parses, are neither recorded nor acknowledged.
        if (!message.is_object()) return;
        deliveries_.push_back({id, message, fromBatch});
        // The acknowledgement topic comes from to_user_id; a message without it is acknowledged on
        // plain "kitrel/".
        if (queueAcks_) ack(id, "kitrel/" + message.value("to_user_id", ""));
    }

    static std::string chatMessage(const std::string& to, const std::string& from, int notice,
                                   const std::string& content = "hello") {
        return nlohmann::json{
            {"to_user_id", to}, {"send_user_id", from}, {"notice_id", notice}, {"content", content}}
            .dump();
    }

    mtqq_fun::Handlers hooks_;
    std::shared_ptr<mtqq_fun> connection_;
    std::shared_ptr<States> states_;
    std::vector<double> sleeps_;
    std::vector<Delivery> deliveries_;
    std::vector<std::vector<std::uint8_t>> batches_;
    // Tests set this to false to hold acknowledgements back while still recording deliveries.
    bool queueAcks_ = true;
    nlohmann::json savedSettings_;
};

}  // namespace zorvan::testing
