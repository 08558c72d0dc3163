// XML frame and decoration catalogues, topic, greeting and setting lists, hostile documents.
#include <chrono>

#include "fnd/str.h"
#include "maker_service_test.h"

namespace zorvan::testing {
namespace {

// Adds helpers that serve one XML body at /catalogue/body and read it through the frames reader.
class XmlCatalogueTest : public MakerServiceTest {
  protected:
    // Each call replaces the previous answer at the same path, so a reader must run before the
    // next body() call.
    std::string body(const std::string& xml) {
        standin_.answer("/catalogue/body", typedReply(xml, "text/xml"));
        return standin_.url("/catalogue/body");
    }
    // Passes false for the first flag and the given long and festival flags. A missing result
    // becomes JSON null, so failed lookups show up in the expectations.
    nlohmann::json frames(const std::string& xml, bool longFrames, bool festival) {
        return op_
            ->translateFramesXML_check_type_droskFestivalFrame(body(xml), false, longFrames,
                                                               festival)
            .value_or(nullptr);
    }
    // Builds one frame whose texts element holds `texts` text children. Child i gets type "i" and
    // pos "p<i>"; for example, textsFrame(2) gives types 0 and 1 with positions p0 and p1.
    static std::string textsFrame(int texts) {
        std::string x =
            "<frames><frame id=\"1\" tj_id=\"t\" long=\"3\"><name>n</name><thumb>F</thumb>"
            "<type>2</type><no>1</no><size>3</size><texts type=\"2\">";
        for (int i = 0; i < texts; ++i)
            x += "<text type=\"" + std::to_string(i) + "\" pos=\"p" + std::to_string(i) + "\"/>";
        return x + "</texts></frame></frames>";
    }
};

// Checks the decorate.xml and class.xml catalogues against known values.
TEST_F(XmlCatalogueTest, DecorationsGolden) {
    auto d = *op_->translateDecorateXML(standin_.url("/catalogue/decorate.xml"));
    EXPECT_EQ(d["decorate_id"], (nlohmann::json{"101", "102"}));
    EXPECT_EQ(d["decorate_name"], (nlohmann::json{"花环", "雪花"}));
    // Decoration sizes are numbers here, while the typed JSON reader gives sizes as strings.
    EXPECT_EQ(d["decorate_size"], (nlohmann::json{12, 8}));
    EXPECT_EQ(d["f_res0"], (nlohmann::json{"f_a.png"}));
    EXPECT_EQ(d["f_res1_pic_type"], (nlohmann::json{1, 2}));
    EXPECT_EQ(d["decorate_compose"]["res0_3f"], 1);
    EXPECT_EQ(d["decorate_compose"]["res1_1f"], 2);
    EXPECT_EQ(d["decorate_cut"]["res1_2f"], 0);
    EXPECT_EQ(d["decorate_touming"]["res1_2f"], 30);
    // res_count 1 reads group 0 only, even with a group 1 element present.
    EXPECT_TRUE(d.contains("g_res0"));
    EXPECT_FALSE(d.contains("g_res1"));
    EXPECT_FALSE(d["decorate_compose"].contains("res1_5g"));

    // The class reader gives one tj_id and one big thumb per item in the unedited fixture.
    auto k = *op_->translate_beauty_decorate_class_not_check(standin_.url("/catalogue/class.xml"));
    EXPECT_EQ(k["decorate_tjid"], (nlohmann::json{"e1", "e2"}));
    EXPECT_EQ(k["decorate_big_thumb"], (nlohmann::json{"e1b", "e2b"}));
    // Edits a copy of the fixture text and serves it through body(), leaving the stored class.xml
    // as it is.
    std::string noBig = standin_.fixture("class.xml");
    for (const char* b : {"<thumb_120>e1b</thumb_120>", "<thumb_120>e2b</thumb_120>"})
        noBig = fnd::str::replace(noBig, b, "");
    k = *op_->translate_beauty_decorate_class_not_check(body(noBig));
    // Once both thumb_120 elements are gone, only the first id is listed and the big-thumb list is
    // empty.
    EXPECT_EQ(k["decorate_tjid"], (nlohmann::json{"e1"}));
    EXPECT_TRUE(k["decorate_big_thumb"].empty());
}

TEST_F(XmlCatalogueTest, FestivalFramesReader) {
    std::string xml = MakerServiceStandin::framesXml(2, 0, false);
    // Eleven pictures: runs of five, the eleventh dropped.
    xml = fnd::str::replace(xml, "</res><texts type=\"1\">",
                            "<pic>extra.png</pic></res><texts type=\"1\">");
    // Passing true for the second argument gives two rec entries, one per frame.
    auto f = *op_->velnorTranslateFestivalFramesXML_check(body(xml), true);
    EXPECT_EQ(f["rec"].size(), 2u);
    EXPECT_EQ(f["rec"]["1"].size(), 5u);
    // Text group 0 of the th1 table lists the y values of its texts in document order.
    EXPECT_EQ(f["texts"]["th1"]["0"]["texty"], (nlohmann::json{"0", "40", "80"}));
    EXPECT_EQ(f["texts"]["th1"]["textstype"], (nlohmann::json{"1"}));
    EXPECT_EQ(f["framedownloadno"], (nlohmann::json{1, 2}));
    EXPECT_EQ(f["bgcolor"].size(), 2u);
}

// Each case gives the reader flags, the expected length of rec["0"], and whether long and texts
// tables appear.
TEST_F(XmlCatalogueTest, FramesReaderRunsAndTextTables) {
    struct Case {
        const char* name;
        bool longFrames, festival;
        std::size_t run;
        bool hasLong, hasTexts;
    };
    // Plain reading cuts picture runs at five, while the long and festival readings cut at nine.
    // Only festival reading fills texts, though both long and festival add long.
    const std::vector<Case> cases = {
        {"plain", false, false, 5, false, false},
        {"long", true, false, 9, true, false},
        {"festival", false, true, 9, true, true},
    };
    std::string xml = MakerServiceStandin::framesXml(4, 2, true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = frames(xml, c.longFrames, c.festival);
        EXPECT_EQ(f["rec"]["0"].size(), c.run);
        EXPECT_EQ(f.contains("long"), c.hasLong);
        // Every festival frame keeps its own table.
        EXPECT_EQ(f["texts"].size(), c.hasTexts ? 2u : 0u);
        if (c.hasTexts) {
            // One long value is kept per frame, so the four frames give four entries.
            EXPECT_EQ(f["long"], (nlohmann::json{"3", "1", "3", "1"}));
            EXPECT_TRUE(f["texts"].contains("th0"));
            EXPECT_TRUE(f["texts"].contains("th2"));
            EXPECT_EQ(f["texts"]["th2"]["textstype"], (nlohmann::json{"2"}));
        }
    }
    // Groups from the fourth on carry the positions of their own texts.
    auto f = frames(textsFrame(13), false, true);
    // The table is keyed "F", the thumb text of the built frame.
    const auto& table = f["texts"]["F"];
    EXPECT_FALSE(table["2"].contains("textpos"));
    EXPECT_EQ(table["3"]["textpos"], (nlohmann::json{"p9", "p10", "p11"}));
    EXPECT_FALSE(table.contains("4"));
}

TEST_F(XmlCatalogueTest, FramesReaderFailures) {
    std::string url = standin_.url("/catalogue/frames.xml");
    // Scaling timeouts by 0.01 makes the reader give up before the 0.5 s delayed reply. A timeout
    // gives an empty object, while an HTTP 500 gives nullopt.
    HttpOperator::setTimeoutScale(0.01);
    standin_.answer("/catalogue/frames.xml", delayedReply("<frames/>", 0.5));
    EXPECT_EQ(op_->translateFramesXML_check_type_droskFestivalFrame(url, false, false, false),
              nlohmann::json::object());
    EXPECT_EQ(op_->errMsg(), "请求超时");
    // The scale is static, so it goes back to 1 before the next requests in this test.
    HttpOperator::setTimeoutScale(1);
    standin_.answer("/catalogue/frames.xml", Reply::text("", 500));
    EXPECT_EQ(op_->translateFramesXML_check_type_droskFestivalFrame(url, false, false, false),
              std::nullopt);
    EXPECT_EQ(op_->errMsg(), "其他错误");
    // With the network off, both the frames and decoration readers return nullopt and set the
    // network text.
    net::Reachability::setOverride(net::NetworkState::None);
    op_->setErrMsg("before");
    EXPECT_EQ(op_->translateFramesXML_check_type_droskFestivalFrame(url, false, false, false),
              std::nullopt);
    EXPECT_EQ(op_->translateDecorateXML(url), std::nullopt);
    EXPECT_EQ(op_->errMsg(), "没有网络");
}

TEST_F(XmlCatalogueTest, HostileDocumentsEndInEmptyResults) {
    // Ten levels of ten references each: a billion letters if any parser expanded them.
    std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE frames [<!ENTITY a \"aaaaaaaaaa\">";
    for (int i = 1; i < 10; ++i) {
        std::string refs;
        for (int k = 0; k < 10; ++k)
            refs += "&" + std::string(1, char('a' + i - 1)) + ";";
        laughs += "<!ENTITY " + std::string(1, char('a' + i)) + " \"" + refs + "\">";
    }
    laughs +=
        "]><frames><frame id=\"1\" tj_id=\"t\"><name>&j;</name><thumb>x</thumb></frame></frames>";
    std::string deep;
    // Five thousand opening tags with no closing ones.
    for (int i = 0; i < 5000; ++i)
        deep += "<a>";
    const std::vector<std::pair<const char*, std::string>> bodies = {
        {"entity expansion", laughs},
        {"external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE frames [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
         "<frames><frame id=\"1\" tj_id=\"t\"><name>&x;</name><thumb>th</thumb></frame></frames>"},
        {"deep nesting", deep},
        {"not XML", "<frames><frame"},
        {"frames without children", "<frames><frame/><frame long=\"3\"/></frames>"},
    };
    for (const auto& [name, xml] : bodies) {
        SCOPED_TRACE(name);
        auto started = std::chrono::steady_clock::now();
        // The decoration reader must give a value for every body, with its main keys present even
        // when empty.
        auto d = *op_->translateDecorateXML(body(xml));
        for (const char* key :
             {"decorate_id", "decorate_name", "decorate_compose", "decorate_size"})
            EXPECT_TRUE(d.contains(key)) << key;
        for (const auto& value : d["decorate_name"])
            EXPECT_LT(value.get<std::string>().size(), 100u);  // no entity was expanded
        auto k = op_->translate_beauty_decorate_class_not_check(body(xml));
        ASSERT_TRUE(k.has_value());
        auto f = frames(xml, true, true);
        EXPECT_TRUE(f.is_object());
        EXPECT_TRUE(op_->velnorTranslateFestivalFramesXML_check(body(xml), false).has_value());
        // The setting reader takes a path under kMobile, so the same body is also served there.
        standin_.answer(std::string(MakerServiceStandin::kMobile) + "/Other/body.php",
                        Reply::text(xml));
        EXPECT_TRUE(op_->translateSettingXML("Other/body.php").has_value());
        // All six readings of one body must finish together within five seconds.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    }
    // The external entity's file never reaches a result.
    auto d = *op_->translateDecorateXML(
        body("<?xml version=\"1.0\"?><!DOCTYPE frames [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
             "<frames><frame id=\"1\" "
             "tj_id=\"t\"><name>a&x;b</name><thumb>th</thumb></frame></frames>"));
    EXPECT_EQ(d["decorate_name"], (nlohmann::json{"ab"}));
    // A 5 MiB answer is refused.
    std::string big = "<frames>" + std::string(5 * 1024 * 1024, ' ') + "</frames>";
    HttpOperator::setTimeoutScale(1);
    EXPECT_EQ(op_->translateDecorateXML(body(big)), std::nullopt);
    EXPECT_EQ(op_->errMsg(), "其他错误");
}

// Frames that lack a child, carry two, nest or sit in another namespace, and values holding
// entity references: the readers' lists run over the whole document, and what they return for
// such catalogues is kept in "<name>.json" beside each document.
TEST_F(XmlCatalogueTest, IrregularCataloguesKeepTheirReading) {
    // For each fixture, three readings go into one JSON and are compared with the stored .json
    // beside it.
    for (const char* name :
         {"irregular_frames_missing", "irregular_frames_nested", "irregular_frames_entities"}) {
        SCOPED_TRACE(name);
        std::string xml = standin_.fixture(std::string(name) + ".xml");
        nlohmann::json read = {
            {"decorate", op_->translateDecorateXML(body(xml)).value_or(nullptr)},
            {"festival", frames(xml, false, true)},
            {"long", frames(xml, true, false)},
        };
        // Setting RECORD_IRREGULAR prints the readings, so the stored .json files can be rewritten
        // from them.
        if (std::getenv("RECORD_IRREGULAR")) std::printf("%s\n%s\n", name, read.dump(2).c_str());
        auto expected = nlohmann::json::parse(standin_.fixture(std::string(name) + ".json"));
        for (const char* reading : {"decorate", "festival", "long"})
            EXPECT_EQ(read[reading], expected[reading]) << reading;
    }
}

TEST_F(XmlCatalogueTest, TopicGreetingAndSettingLists) {
    // The topic path sits under kApi. Element 0 is the result code and element 1 holds parallel
    // lists, where a missing img300 is an empty string that keeps the lists in step.
    auto topics = *op_->translateTopicXML("Other/topics.php");
    EXPECT_EQ(topics[0], "0000");
    EXPECT_EQ(topics[1]["item"], (nlohmann::json{"杭州西湖", "外滩夜景"}));
    EXPECT_EQ(topics[1]["img300"], (nlohmann::json{"a300.jpg", ""}));
    auto r = last(std::string(MakerServiceStandin::kApi) + "/Other/topics.php");
    EXPECT_EQ(r.header("User-Agent"), MakerServiceStandin::kUserAgent);

    const std::string topicPath = std::string(MakerServiceStandin::kApi) + "/Other/topics.php";
    // A chunked reply of the same kind is read just as a whole one is.
    standin_.answer(topicPath, chunkedReply("<xml><topic><item>a</item></topic></xml>"));
    EXPECT_EQ((*op_->translateTopicXML("Other/topics.php"))[0], "0000");
    // A cut-off document gives nullopt and the general error text.
    standin_.answer(topicPath, Reply::text("<xml><result>"));
    EXPECT_EQ(op_->translateTopicXML("Other/topics.php"), std::nullopt);
    EXPECT_EQ(op_->errMsg(), "其他错误");

    auto greetings = *op_->translateGreetingsXMLFile("Other/greetings.php");
    EXPECT_EQ(greetings["result"], (nlohmann::json{"0000"}));
    EXPECT_EQ(greetings["0000topic"]["0"], (nlohmann::json{"新年快乐", "万事如意", "拍照顺利"}));

    auto settings = *op_->translateSettingXML("Other/settings.php");
    // The settings lists are not all the same length: update has three entries, version and detail
    // one each.
    EXPECT_EQ(settings["info"]["update"], (nlohmann::json{"0", "1", "0"}));
    EXPECT_EQ(settings["info"]["version"], (nlohmann::json{"3.2"}));
    EXPECT_EQ(settings["info"]["detail"], (nlohmann::json{"修复问题"}));
    // An offered update without its entries keeps the lists in step with empty texts.
    standin_.answer(std::string(MakerServiceStandin::kMobile) + "/Other/settings.php",
                    Reply::text("<xml><result>0000</result><info><update>1</update></info></xml>"));
    settings = *op_->translateSettingXML("Other/settings.php");
    EXPECT_EQ(settings["info"]["app_url"], (nlohmann::json{""}));

    // With the network off, the greetings reader returns nullopt.
    net::Reachability::setOverride(net::NetworkState::None);
    EXPECT_EQ(op_->translateGreetingsXMLFile("Other/greetings.php"), std::nullopt);
    EXPECT_EQ(op_->errMsg(), "没有网络");
}

}  // namespace
}  // namespace zorvan::testing
