// The service calls that read their answers themselves rather than through service_answer: the
// uploads' "url", the user's name and icon, the complaint, the chat send (with its second post
// when the media host answers "10") and the date confirmations. The first byte picks the call,
// the rest is the answer every host gives; each call runs as the application runs it.
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "fnd/run_loop.h"
#include "fuzz_scratch.h"
#include "loopback_answer_server.h"
#include "service/chat/message_net_work.h"
#include "service/net_work_fun.h"

using namespace zorvan;

namespace {

struct Calls {
    std::string upload;
    std::string zip;
};

const Calls& calls() {
    static const Calls made = [] {
        fnd::RunLoop::main();  // the loop of this thread, not of a transfer's
        fuzz::pointHostsAtServer(
            "hosts", {"api", "web", "account", "device_token", "chat_text", "chat_media"});
        return Calls{fuzz::answeringServer().base() + "/upload",
                     fuzz::writeScratchFile("pictures.zip", "PK\5\6")};
    }();
    return made;
}

using Call = std::function<void(const Calls&)>;

const Call kCalls[] = {
    [](const Calls&) { net_work_fun::net_fun_instance()->request_icon_name_with_send_id("1001"); },
    [](const Calls&) {
        net_work_fun::upload_data_with_send_id_rec_id_with_data_cause_remark("1001", "1002", "相册",
                                                                             "虚假信息", "");
    },
    [](const Calls& c) {
        net_work_fun::net_fun_instance()
            ->request_send_with_zip_with_send_id_with_upload_url_pro_delegate(c.zip, "1001",
                                                                              c.upload, nullptr);
    },
    [](const Calls& c) {
        net_work_fun::net_fun_instance()
            ->request_send_with_zip_list_with_send_id_with_upload_url_pro_delegate(
                c.zip, "1001", c.upload, nullptr);
    },
    [](const Calls&) {
        net_work_fun::net_fun_instance()
            ->request_send_with_sendid_rec_id_content_with_img_with_mp3_with_key(
                "1001", "1002", "明天下午杭州西湖拍摄", std::nullopt, std::nullopt, "k1");
    },
    [](const Calls&) {
        net_work_fun::net_fun_instance()
            ->request_send_with_sendid_rec_id_content_with_img_with_mp3_with_key(
                "1001", "1002", "", std::string("\xff\xd8\xff\xe0picture"), std::nullopt, "k2");
    },
    [](const Calls&) {
        net_work_fun::net_fun_instance()
            ->request_send_with_sendid_rec_id_content_with_img_with_mp3_with_key(
                "1001", "1002", "", std::nullopt, std::string("OggSvoice"), "k3");
    },
    [](const Calls&) { message_net_work::req_confirm_message_by_send_rec("1001", "1002"); },
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Calls& c = calls();
    if (size == 0) return 0;
    fuzz::answeringServer().setBody(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    kCalls[data[0] % std::size(kCalls)](c);
    // Upload progress is posted to the main loop, which no one runs here.
    fnd::RunLoop::main().reset();
    return 0;
}
