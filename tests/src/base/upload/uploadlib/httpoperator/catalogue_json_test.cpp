// The catalogue fetch and the JSON frame catalogues.
#include <functional>

#include "maker_service_test.h"

namespace zorvan::testing {
namespace {

using Reader = std::optional<nlohmann::json> (HttpOperator::*)(const std::string&);

class CatalogueJsonTest : public MakerServiceTest {
  protected:
    nlohmann::json read(Reader reader, const std::string& name) {
        return (op_.get()->*reader)(
                   standin_.url(std::string(MakerServiceStandin::kCatalogue) + "/" + name))
            .value_or(nullptr);
    }
    nlohmann::json readBody(Reader reader, const std::string& body) {
        standin_.answer("/catalogue/body", Reply::json(body));
        return read(reader, "body");
    }
};

TEST_F(CatalogueJsonTest, DecorationsGolden) {
    auto d = read(&HttpOperator::translateDecorateJSON, "decorate.json");
    EXPECT_EQ(d["decorate_thumb"], (nlohmann::json{"a", "b"}));
    EXPECT_EQ(d["big_thumb"], (nlohmann::json{"a120", "00"}));
    EXPECT_EQ(d["decorate_res_count"], (nlohmann::json{2, 0}));
    EXPECT_EQ(d["a_res0"], (nlohmann::json{"a0.png"}));
    EXPECT_EQ(d["a_res1"], (nlohmann::json{"a1.png"}));
    EXPECT_EQ(d["decorate_compose"],
              (nlohmann::json{{"res0_3a", "1"}, {"res1_1a", "2"}, {"res1_2a", "3"}}));
    EXPECT_EQ(d["decorate_touming"]["res1_2a"], "40");
    auto empty = readBody(&HttpOperator::translateDecorateJSON, "{}");
    // An empty object still yields all 13 keys, each empty, so callers can index every key without
    // checking for it.
    EXPECT_EQ(empty.size(), 13u);
    for (auto it = empty.begin(); it != empty.end(); ++it)
        EXPECT_TRUE(it->empty()) << it.key();
}

TEST_F(CatalogueJsonTest, FrameCardPuzzleAndDecorationGoldens) {
    auto f = read(&HttpOperator::translate_drosk_camera_frame_JSON, "frame.json");
    // "rec" maps the frame's position, as a string, to that frame's picture list.
    EXPECT_EQ(f["rec"], (nlohmann::json{{"0", {"f1_0.png", "f1_1.png"}}, {"1", {"f2_1.png"}}}));
    EXPECT_EQ(f["title"], (nlohmann::json{{"f1", "春日"}}));
    EXPECT_EQ(f["size"], (nlohmann::json{"12", "9"}));

    auto h = read(&HttpOperator::translate_drosk_camera_heka_JSON, "heka.json");
    const auto& layout = h["texts"]["h1"];
    EXPECT_EQ(layout["textstype"], (nlohmann::json{"0", "1"}));
    // Each picture index holds the same table, built from the texts of all of the card's pictures;
    // here it has two colours.
    EXPECT_EQ(layout["0"], layout["1"]);
    EXPECT_EQ(layout["0"]["textcolor"], (nlohmann::json{"#f00", "#0f0"}));
    // "textstype" is filled only at the level of the card, not inside each picture's table.
    EXPECT_TRUE(layout["0"]["textstype"].empty());
    EXPECT_EQ(h["rec"]["0"], (nlohmann::json{"h1_0.png", "h1_1.png"}));

    auto p = read(&HttpOperator::translate_drosk_camera_puzz_template_json, "puzzle.json");
    EXPECT_EQ(p["fgpic"]["p1"], "fg1.png");
    EXPECT_EQ(p["areas"]["p1"].size(), 2u);
    EXPECT_EQ(p["downloadno"], (nlohmann::json{"1"}));

    // A frame with an empty picture list ends the unguarded walk with what it filled.
    auto c =
        read(&HttpOperator::translate_beauty_decorate_classified_not_check_JSON, "classified.json");
    EXPECT_EQ(c["decorate_tjid"], (nlohmann::json{"t51", "t52"}));
    EXPECT_EQ(c["decorate_pic"], (nlohmann::json{"c1.png"}));

    auto k = read(&HttpOperator::translate_beauty_decorate_class_not_check_JSON, "class.json");
    EXPECT_EQ(k["decorate_name"], (nlohmann::json{"蝴蝶结"}));
    EXPECT_EQ(k["decorate_size"], (nlohmann::json{"5", "0"}));
    EXPECT_EQ(k["decorate_thumb"].size(), 2u);

    auto o = read(&HttpOperator::translate_onekey_beauty_class_not_check_JSON, "onekey.json");
    EXPECT_EQ(o["onekey_saihong_right"], (nlohmann::json{"sr"}));
    EXPECT_EQ(o["onekey_tjid"], (nlohmann::json{"t71"}));
    EXPECT_TRUE(o["onekey_big_thumb"].empty());

    // The raw reader keeps the document's own shape, so puzzle.json's templates.frame list of one
    // entry is there unchanged.
    EXPECT_EQ(
        read(&HttpOperator::translate_velnor_2_0_0_fram_json, "puzzle.json")["templates"]["frame"]
            .size(),
        1u);
    // Malformed JSON makes the reader fail, which the fixture turns into null.
    EXPECT_TRUE(readBody(&HttpOperator::translate_beauty_decorate_class_2_2_0, "{oops").is_null());
}

// A greeting card with one text per picture.
std::string card(const std::string& thumb, int pictures) {
    // Picture j gets one text whose "x" is j, so the test can see which picture's text appears in
    // each table.
    nlohmann::json pics = nlohmann::json::array();
    for (int j = 0; j < pictures; ++j)
        pics.push_back({{"type", "0"},
                        {"img", thumb + "_" + std::to_string(j) + ".png"},
                        {"texts",
                         {{{"color", "#000"},
                           {"font", "kai"},
                           {"h", "40"},
                           {"size", "20"},
                           {"type", "1"},
                           {"w", "200"},
                           {"x", std::to_string(j)},
                           {"y", "20"},
                           {"lines", "1"},
                           {"line_num", "1"},
                           {"btype", "0"},
                           {"bg", "#fff"},
                           {"sys_size", "18"}}}}});
    // The card's thumb also names its picture files and its "texts" entry.
    return nlohmann::json{{"thumb", thumb}, {"name", "卡"}, {"id", "1"},   {"tj_id", "t1"},
                          {"no", "1"},      {"type", "2"},  {"size", "2"}, {"pic", pics}}
        .dump();
}

TEST_F(CatalogueJsonTest, CardTablesStandUnderEveryPictureWithinABound) {
    const Reader heka = &HttpOperator::translate_drosk_camera_heka_JSON;
    auto small = readBody(heka, R"({"frames":{"frame":[)" + card("a", 3) + "]}}");
    const auto& layout = small["texts"]["a"];
    EXPECT_EQ(layout["textstype"], (nlohmann::json{"0", "0", "0"}));
    for (const char* index : {"0", "1", "2"}) {
        SCOPED_TRACE(index);
        // Every picture index lists the x values of all three pictures' texts, in picture order.
        EXPECT_EQ(layout[index]["textx"], (nlohmann::json{"0", "1", "2"}));
    }
    EXPECT_FALSE(layout.contains("3"));

    // A card whose table would stand under its 150 pictures passes the bound: the walk ends
    // before it, and the cards before it are kept.
    auto bounded = readBody(heka, R"({"frames":{"frame":[)" + card("a", 2) + "," +
                                      card("big", 150) + "," + card("c", 2) + "]}}");
    EXPECT_EQ(bounded["thumb"], (nlohmann::json{"a"}));
    EXPECT_FALSE(bounded["texts"].contains("big"));
    EXPECT_EQ(bounded["rec"].size(), 1u);
}

TEST_F(CatalogueJsonTest, FramesWithoutPicturesOrSizeAreStillListed) {
    const std::string decorations = R"({"frames":{"frame":[
        {"thumb":"a","id":"1","tj_id":"t1","no":"1","type":"2","name":"n","class":"c","size":"3"},
        {"thumb":"b","id":"2","tj_id":"t2","no":"2","type":"2","name":"m","class":"c","size":"4",
         "pic":[{"img":"b0.png"}]}]}})";
    auto d = readBody(&HttpOperator::translateDecorateJSON, decorations);
    EXPECT_EQ(d["decorate_thumb"], (nlohmann::json{"a", "b"}));
    // The first frame has no "pic" list and counts 0 resources, but it still appears in the thumb
    // list.
    EXPECT_EQ(d["decorate_res_count"], (nlohmann::json{0, 1}));
    EXPECT_EQ(d["b_res0"], (nlohmann::json{"b0.png"}));

    const std::string frames = R"({"frames":{"frame":[
        {"thumb":"a","id":"1","tj_id":"t1","no":"1","type":"2","name":"n"},
        {"thumb":"b","id":"2","tj_id":"t2","no":"2","type":"2","name":"m","size":4,
         "pic":[{"img":"b0.png"}]}]}})";
    auto f = readBody(&HttpOperator::translate_drosk_camera_frame_JSON, frames);
    EXPECT_EQ(f["thumb"], (nlohmann::json{"a", "b"}));
    // A missing "size" becomes "0", and a numeric 4 becomes the string "4".
    EXPECT_EQ(f["size"], (nlohmann::json{"0", "4"}));
    // The frame without pictures still gets a "rec" entry, an empty list.
    EXPECT_EQ(f["rec"], (nlohmann::json{{"0", nlohmann::json::array()}, {"1", {"b0.png"}}}));
}

TEST_F(CatalogueJsonTest, AnEmptyAnswerIsAFailureOfEveryReader) {
    const std::string url = standin_.url("/catalogue/body");
    struct Row {
        const char* name;
        std::function<std::optional<nlohmann::json>()> read;
    };
    const std::vector<Row> rows = {
        {"decorations", [&] { return op_->translateDecorateJSON(url); }},
        {"cards", [&] { return op_->translate_drosk_camera_heka_JSON(url); }},
        {"typed frames", [&] { return op_->translate_drosk_camera_frame_new_JSON(url); }},
        {"flat list", [&] { return op_->translate_common_json(url); }},
        {"XML decorations", [&] { return op_->translateDecorateXML(url); }},
        {"XML frames",
         [&] {
             return op_->translateFramesXML_check_type_droskFestivalFrame(url, false, false, true);
         }},
    };
    // An empty body is served for every row, including the two XML readers.
    standin_.answer("/catalogue/body", Reply::json(""));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // "before" is set first, so the check below shows that the reader itself wrote its
        // message.
        op_->setErrMsg("before");
        EXPECT_EQ(row.read(), std::nullopt);
        EXPECT_EQ(op_->errMsg(), "其他错误");
    }
}

TEST_F(CatalogueJsonTest, FetchFailuresOfEveryFrameReader) {
    struct Row {
        const char* name;
        Reader reader;
        bool offSetsText;
        // offSetsText says whether the reader writes a message when there is no network;
        // statusSetsText says whether it writes one on a failed fetch. Readers that do not write
        // keep "before".
        bool statusSetsText;
    };
    const std::vector<Row> rows = {
        {"decorate", &HttpOperator::translateDecorateJSON, false, true},
        {"frame", &HttpOperator::translate_drosk_camera_frame_JSON, false, true},
        {"heka", &HttpOperator::translate_drosk_camera_heka_JSON, false, true},
        {"puzzle", &HttpOperator::translate_drosk_camera_puzz_template_json, false, true},
        {"classified", &HttpOperator::translate_beauty_decorate_classified_not_check_JSON, true,
         true},
        {"class", &HttpOperator::translate_beauty_decorate_class_not_check_JSON, true, true},
        {"onekey", &HttpOperator::translate_onekey_beauty_class_not_check_JSON, true, false},
        {"raw", &HttpOperator::translate_velnor_2_0_0_fram_json, false, true},
        {"decorate check", &HttpOperator::translateDecorateCheckJSON, false, true},
        {"frame check", &HttpOperator::translate_drosk_camera_frame_check_JSON, false, true},
        {"heka check", &HttpOperator::translate_drosk_camera_heka_check_JSON, false, true},
        {"classified check", &HttpOperator::translate_beauty_decorate_classified_check_JSON, false,
         true},
    };
    const std::string body = standin_.fixture("decorate.json");
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const Row& row = rows[index];
        SCOPED_TRACE(row.name);
        struct Fault {
            const char* name;
            Reply reply;
            std::string text;
            // scale is passed to HttpOperator::setTimeoutScale before each fault is served.
            double scale = 1;
        };
        const std::vector<Fault> faults = {
            {"cut short", cutReply(body, body.size() - 1), "其他错误"},
            {"status", Reply::text("", 500), "其他错误"},
            {"time-out", delayedReply(body, 0.5), "请求超时", 0.01},
            {"5 MiB", Reply::json(std::string(5 * 1024 * 1024, ' ') + "{}"), "其他错误", 1},
        };
        for (const auto& fault : faults) {
            SCOPED_TRACE(fault.name);
            // The large answer costs a real transfer: one reader of each time-out is enough.
            if (std::string(fault.name) == "5 MiB" && index != 0 && index != 4) continue;
            HttpOperator::setTimeoutScale(fault.scale);
            op_->setErrMsg("before");
            standin_.answer("/catalogue/body", fault.reply);
            EXPECT_EQ((op_.get()->*row.reader)(standin_.url("/catalogue/body")), std::nullopt);
            EXPECT_EQ(op_->errMsg(), row.statusSetsText ? fault.text : "before");
        }
        // The scale is restored before the offline check, so that fetch and the chunked read below
        // use the normal time-out.
        HttpOperator::setTimeoutScale(1);
        // With no network forced, even the existing fixture URL must fail.
        net::Reachability::setOverride(net::NetworkState::None);
        op_->setErrMsg("before");
        EXPECT_EQ((op_.get()->*row.reader)(standin_.url("/catalogue/decorate.json")), std::nullopt);
        EXPECT_EQ(op_->errMsg(), row.offSetsText ? "没有网络" : "before");
        // Connectivity is restored so the chunked answer below can be fetched.
        net::Reachability::setOverride(net::NetworkState::Mobile);
        // A chunked answer without a length is read.
        standin_.answer("/catalogue/body", chunkedReply(body));
        // Only success is checked here; the content is covered by the golden tests.
        EXPECT_NE((op_.get()->*row.reader)(standin_.url("/catalogue/body")), std::nullopt);
    }
}

TEST_F(CatalogueJsonTest, HostileDocumentsEndInEmptyResults) {
    // 100000 unclosed brackets.
    std::string deep(100000, '[');
    const std::vector<std::pair<const char*, std::string>> bodies = {
        {"deep nesting", deep},
        {"frames is a list", R"({"frames":[1,2]})"},
        {"frame list is text", R"({"frames":{"frame":"x"}})"},
        {"root is a list", "[1]"},
        {"frames of wrong kinds", R"({"frames":{"frame":[7,{"thumb":{"a":1}}]}})"},
        {"not JSON", "\xFF\xFE garbage"},
    };
    const std::vector<Reader> readers = {
        &HttpOperator::translateDecorateJSON,
        &HttpOperator::translate_drosk_camera_frame_JSON,
        &HttpOperator::translate_drosk_camera_heka_JSON,
        &HttpOperator::translate_drosk_camera_puzz_template_json,
        &HttpOperator::translate_beauty_decorate_classified_not_check_JSON,
        &HttpOperator::translate_beauty_decorate_class_not_check_JSON,
        &HttpOperator::translate_onekey_beauty_class_not_check_JSON,
    };
    for (const auto& [name, body] : bodies) {
        SCOPED_TRACE(name);
        for (Reader reader : readers) {
            auto result = readBody(reader, body);
            // A null result would mean failure, so is_object shows that every reader returns a
            // value even for these bodies.
            ASSERT_TRUE(result.is_object());
            // Lists stay empty; a table may hold the empty entry of the frame it had begun.
            for (auto it = result.begin(); it != result.end(); ++it)
                if (it->is_array()) {
                    EXPECT_TRUE(it->empty()) << it.key();
                }
        }
    }
}

}  // namespace
}  // namespace zorvan::testing
