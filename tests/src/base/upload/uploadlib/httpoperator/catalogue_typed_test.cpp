// Typed JSON resource lists and the flat word and resource lists.
#include "maker_service_test.h"

namespace zorvan::testing {
namespace {

class TypedListTest : public MakerServiceTest {
  protected:
    using Reader = std::optional<nlohmann::json> (HttpOperator::*)(const std::string&);
    nlohmann::json read(Reader reader, const std::string& name) {
        return (op_.get()->*reader)(
                   standin_.url(std::string(MakerServiceStandin::kCatalogue) + "/" + name))
            .value_or(nullptr);
    }
};

// Reads frame_new.json twice: through the frame reader, which keeps type -1, 1 and 2 items, and
// through the class reader, which lists the same items under decoration keys.
TEST_F(TypedListTest, FramesAreGroupedSortedAndNumbered) {
    auto f = read(&HttpOperator::translate_drosk_camera_frame_new_JSON, "frame_new.json");
    // Type -1 (text orders "10" before "9"), then type 1 by order, then type 2 (the later of
    // two items with one order); type 5 and an item without a type are left out.
    EXPECT_EQ(f["tj_id"], (nlohmann::json{"k10", "k09", "k1", "k2", "k3", "new"}));
    // The lists are parallel: index i in framedownloadno, framedownloadtype, thumb and size
    // describes the item whose tj_id sits at index i, so each has six entries.
    EXPECT_EQ(f["framedownloadno"], (nlohmann::json{2, 3, 301, 302, 303, 9999}));
    EXPECT_EQ(f["framedownloadtype"], (nlohmann::json{2, 2, 2, 2, 2, 9999}));
    EXPECT_EQ(f["thumb"],
              (nlohmann::json{"m10.png", "m9.png", "a.png", "b.png", "c.png", "n.png"}));
    // The rec keys are the item positions as strings, "0" to "5". Only positions 2 to 4 hold
    // pictures, so the k1 item (thumb a.png) owns both a.png and a2.png.
    EXPECT_EQ(f["rec"], (nlohmann::json{{"0", nlohmann::json::array()},
                                        {"1", nlohmann::json::array()},
                                        {"2", {"a.png", "a2.png"}},
                                        {"3", {"b.png"}},
                                        {"4", {"c.png"}},
                                        {"5", nlohmann::json::array()}}));
    // pic_url[2] holds the same two names as rec["2"], each with the resource base put in front.
    EXPECT_EQ(f["pic_url"][2],
              (nlohmann::json{"https://res.example/r/a.png", "https://res.example/r/a2.png"}));
    // Unlike the lists above, name holds only the names that are present, so its indexes do not
    // line up with tj_id.
    EXPECT_EQ(f["name"], (nlohmann::json{"一", "三"}));
    // Sizes come back as strings, with "0" where an item gives none; only the fifth item (k3,
    // c.png) carries one.
    EXPECT_EQ(f["size"], (nlohmann::json{"0", "0", "0", "0", "7", "0"}));
    EXPECT_TRUE(f["decorate_big_thumb"].empty());
    EXPECT_FALSE(f.contains("img"));

    auto k =
        read(&HttpOperator::translate_beauty_decorate_class_not_check_new_JSON, "frame_new.json");
    // The first two numbers differ from framedownloadno (1, 2 against 2, 3), while the items of
    // type 1 and 2 keep the same numbers.
    EXPECT_EQ(k["decorate_no"], (nlohmann::json{1, 2, 301, 302, 303, 9999}));
    EXPECT_EQ(k["decorate_pic"][2], (nlohmann::json{"a.png", "a2.png"}));
    EXPECT_FALSE(k.contains("decorate_class"));

    // The classified file gives one item, and only this reader adds decorate_class.
    auto c = read(&HttpOperator::translate_beauty_decorate_classified_not_check_new_JSON,
                  "classified_new.json");
    EXPECT_EQ(c["decorate_no"], (nlohmann::json{2}));
    EXPECT_EQ(c["decorate_pic"], (nlohmann::json{"s1.png"}));
    EXPECT_EQ(c["decorate_class"], (nlohmann::json{"4"}));
}

// Each bad body still gives a present result with an empty tj_id list. A root that is not an
// array, items of the wrong kind and text that fails to parse all end up alike.
TEST_F(TypedListTest, HostileAndBrokenLists) {
    const std::vector<std::pair<const char*, std::string>> bodies = {
        {"object root", R"({"type":1})"},
        {"items of wrong kinds", R"([7, "x", {"type":"1","order":1}, {"type":1,"order":[1]}])"},
        {"not JSON", "[{"},
    };
    for (const auto& [name, body] : bodies) {
        SCOPED_TRACE(name);
        standin_.answer("/catalogue/body", Reply::json(body));
        auto f = op_->translate_drosk_camera_frame_new_JSON(standin_.url("/catalogue/body"));
        ASSERT_TRUE(f.has_value());
        EXPECT_TRUE((*f)["tj_id"].empty());
    }
    // An item that fails half way keeps what it read; the next item is listed.
    standin_.answer("/catalogue/body",
                    Reply::json(R"([{"type":1,"order":1,"tracking_code":"h","file_tracking_id":"f"},
                                    {"type":1,"order":2,"tracking_code":"w","file_tracking_id":"g",
                                     "thumb_80":"a/b.png","res_arr":[]}])"));
    // The first item has no thumb_80 and no res_arr, so it adds a tj_id and a number but no thumb;
    // thumb ends one entry shorter than tj_id.
    auto f = *op_->translate_drosk_camera_frame_new_JSON(standin_.url("/catalogue/body"));
    EXPECT_EQ(f["tj_id"], (nlohmann::json{"h", "w"}));
    EXPECT_EQ(f["thumb"], (nlohmann::json{"b.png"}));
    EXPECT_EQ(f["framedownloadno"], (nlohmann::json{301, 302}));
}

TEST_F(TypedListTest, FlatLists) {
    auto common = read(&HttpOperator::translate_common_json, "common.json");
    EXPECT_EQ(common["decorate_type"], (nlohmann::json{"2", "3"}));
    // decorate_no mirrors order item for item, and decorate_pic mirrors img.
    EXPECT_EQ(common["decorate_no"], common["order"]);
    EXPECT_EQ(common["thumb_80_last_object"], (nlohmann::json{"81.png", "82.png"}));
    EXPECT_EQ(common["img"], (nlohmann::json{"i81.png", "i82.png"}));
    EXPECT_EQ(common["decorate_pic"], common["img"]);

    auto words = read(&HttpOperator::translate_custom_word_json, "custom_word.json");
    // Flat lists keep the file order and the negative values as they are, with no sorting or
    // grouping as in the typed reader.
    EXPECT_EQ(words["order"], (nlohmann::json{-1000, 7, -999}));
    EXPECT_EQ(words["name"], (nlohmann::json{"福", "寿", "喜"}));
    EXPECT_FALSE(words.contains("thumb_80_last_object"));

    // An item that lacks a member empties the outcome.
    standin_.answer("/catalogue/body", Reply::json(R"([{"order":1}])"));
    // One item without a member gives an empty object, not a part list, unlike the typed reader
    // above that keeps part items.
    EXPECT_EQ(op_->translate_common_json(standin_.url("/catalogue/body")),
              nlohmann::json::object());

    // Each fault gives the reply to serve, whether the network is reported off, what both flat
    // readers must return and the error text they must leave.
    struct Fault {
        Reply reply;
        bool networkOff;
        std::optional<nlohmann::json> result;
        std::string text;
    };
    // A 404 and a fixture cut down by cutReply both give an empty object with the same text. With
    // the network off the result is nullopt, even though the reply is a valid empty array.
    const std::vector<Fault> faults = {
        {Reply::text("", 404), false, nlohmann::json::object(), "其他错误"},
        {cutReply(standin_.fixture("common.json"), 10), false, nlohmann::json::object(),
         "其他错误"},
        {Reply::json("[]"), true, std::nullopt, "没有网络"},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.text);
        standin_.answer("/catalogue/body", f.reply);
        net::Reachability::setOverride(f.networkOff ? net::NetworkState::None
                                                    : net::NetworkState::Mobile);
        for (auto reader :
             {&HttpOperator::translate_common_json, &HttpOperator::translate_custom_word_json}) {
            // Seeding "before" shows that each reader writes the text itself instead of leaving an
            // older one.
            op_->setErrMsg("before");
            EXPECT_EQ((op_.get()->*reader)(standin_.url("/catalogue/body")), f.result);
            EXPECT_EQ(op_->errMsg(), f.text);
        }
        // For all three faults the typed frame reader returns nullopt, where the flat readers
        // return an empty object for the first two.
        op_->setErrMsg("before");
        EXPECT_EQ(op_->translate_drosk_camera_frame_new_JSON(standin_.url("/catalogue/body")),
                  std::nullopt);
    }
}

}  // namespace
}  // namespace zorvan::testing
