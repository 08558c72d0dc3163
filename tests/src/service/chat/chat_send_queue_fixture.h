#pragma once

// The send queue against the loopback chat send hosts of the service stand-in, with the chat
// file set up and the timer stepped by the virtual clock.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "chat_db_probe.h"
#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "service/chat/chet_info_db.h"
#include "service/chat/net_work_message_fun.h"
#include "src/service/service_test_fixture.h"

namespace zorvan::testing {

class ChatSendQueueTest : public ServiceTest {
  protected:
    static constexpr const char* kText = "/sendserver.cgi";
    static constexpr const char* kMedia = "/sendserverpic.cgi";

    void SetUp() override {
        ServiceTest::SetUp();
        ASSERT_TRUE(chet_info_db::create_chet_db());
        queue_ = startQueue();
    }
    void TearDown() override {
        queue_.reset();
        chet_info_db::close_connections();
        ServiceTest::TearDown();
    }

    static std::shared_ptr<net_work_message_fun> startQueue() {
        auto queue = std::make_shared<net_work_message_fun>();
        queue->init_with_array(nlohmann::json::array());
        queue->start_message_queue();
        return queue;
    }

    // An own message as the chat screen leaves it: stored as sending, then queued.
    static nlohmann::json item(const std::string& key, const std::string& text,
                               const std::string& img = "", const std::string& mp3 = "",
                               const std::string& from = "1", const std::string& to = "2") {
        chet_message_row row;
        row.send_id = from;
        row.rec_id = to;
        row.send_time = key;
        row.content = text;
        row.pic = img.empty() ? "" : "s" + img;
        row.big_url = img;
        row.mp3 = mp3;
        row.state = 2;
        chet_info_db::insert_chet_db_info(row);
        nlohmann::json queued = {
            {"send", from}, {"rec", to}, {"key", key}, {"img", img}, {"mp3", mp3}};
        if (!text.empty()) queued["text"] = text;
        return queued;
    }
    static void queueItem(const nlohmann::json& queued) {
        fnd::NotificationCenter::defaultCenter().postValue(
            net_work_message_fun::kNewMessageNotification, queued);
    }
    static void writeMedia(const std::string& name, const std::string& bytes) {
        std::string folder = fnd::Sandbox::documentsPath(net_work_message_fun::kMediaFolder);
        fnd::file::createDirectories(folder);
        ASSERT_TRUE(fnd::file::writeAtomic(fnd::file::join(folder, name), bytes));
    }

    // One timer period, then the send it started runs to its end on the main thread.
    void tick() {
        clock_->advance(1.0);
        ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !queue_->_in_run(); }, 10));
    }

    static std::vector<std::string> states(const std::string& key, const std::string& from = "1",
                                           const std::string& to = "2") {
        ChatDbProbe probe;
        return probe.column("select message_state from chet_db where add_time = '" + key +
                            "' and send_id = '" + from + "' and rec_id = '" + to + "'");
    }
    // The "data" part of each post to a chat host, in order.
    std::vector<nlohmann::json> posted(const std::string& path) const {
        std::vector<nlohmann::json> out;
        for (const auto& call : stub_->calls(path)) {
            const RecordedPart* part = call.request.part("data");
            out.push_back(part ? fnd::json::parse(part->data).value_or(nullptr) : nullptr);
        }
        return out;
    }

    std::shared_ptr<net_work_message_fun> queue_;
};

}  // namespace zorvan::testing
