// Renders the card's blocks with fixture data to look at.
#include <gtest/gtest.h>

#include <vector>

#include "card_block_test.h"
#include "gfx/pango_text_measurer.h"
#include "sections/card/AttendanceRateCell.h"
#include "sections/card/ConditionCell.h"
#include "sections/card/CreditCell.h"
#include "sections/card/DateFriendsListView.h"
#include "sections/card/FigureCell.h"
#include "sections/card/PicturesShowView.h"
#include "sections/card/StyleCell.h"
#include "sections/card/UserInfoView.h"
#include "support/screens.h"
#include "ui/render.h"

namespace zorvan::testing {
namespace {

// Stacks blocks from the top of the window downward and saves a picture of the whole window.
class CardBlocksLookTest : public CardBlockTest {
  protected:
    // Places the block under the previous one with a grey gap bar between them.
    void stack(const std::shared_ptr<ui::View>& block, float designHeight) {
        // Only the block's width is kept; x becomes 0, y the running offset, and the height is the
        // design height times unit_.
        auto f = block->frame();
        block->setFrame({0, y_, f.width(), designHeight * unit_});
        window_->addSubview(block);
        y_ += designHeight * unit_;
        // The gap bar spans all 640 units and is 20 high; with unit_ 0.5 a 426 block ends at 213,
        // the bar runs from 213 to 223 and the next block starts at 223.
        auto bar = fnd::make<ui::View>(gfx::Rect{0, y_, 640 * unit_, 20 * unit_});
        bar->setBackgroundColor(gfx::Color::rgb255(238, 238, 238));
        window_->addSubview(bar);
        y_ += 20 * unit_;
    }
    // Renders the whole window, so every block stacked so far appears in one file.
    void save(const char* name) {
        auto picture = ui::render(*window_);
        ASSERT_TRUE(picture);
        EXPECT_TRUE(picture->writePNG(screenPath(name)));
    }
    float y_ = 0;
};

// These "look" addresses keep this test's files apart from the addresses the other card tests
// write.
std::string picUrl(int i) {
    return "https://img.zorvan.example/s/look" + std::to_string(i) + ".jpg";
}
std::string lookHeadUrl(int i) {
    return "https://img.zorvan.example/h/look" + std::to_string(i) + ".jpg";
}

// The i-th work and head picture of the shared fixtures.
std::string workFile(int i) {
    const auto& people = fixturePeople();
    // Each person gives two work pictures: i = 0 and 1 are the first person's -1 and -2, i = 5 is
    // the third person's -2, and the index wraps around the people list.
    const auto& p = people[std::size_t(i / 2) % people.size()];
    return "work-" + p.id + "-" + std::to_string(i % 2 + 1) + ".jpg";
}
std::string headFile(int i) {
    const auto& people = fixturePeople();
    // Heads go through the people list in order and wrap at its end.
    return "person-" + people[std::size_t(i) % people.size()].id + ".jpg";
}

TEST_F(CardBlocksLookTest, ModelBlocks) {
    // Real Pango text metrics replace the fixed ones for this test only, so the saved picture
    // shows real text widths.
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    PicturesShowData::Pictures list;
    // Fifteen pictures fill the pager's three pages; each big address is the small one plus
    // "?big".
    for (int i = 0; i < 15; ++i) {
        writeFixturePicture(picUrl(i), workFile(i));
        auto p = fnd::make<PicturesShowObject>();
        p->setSmallImageUrl(picUrl(i));
        p->setBigImageUrl(picUrl(i) + "?big");
        list.push_back(p);
    }
    auto pictures = fnd::make<PicturesShowData>();
    pictures->setPicturesShowObjArr(list);
    auto pager = fnd::make<PicturesShowView>();
    pager->initWithFrame_data({0, 0, 640 * unit_, 426 * unit_}, pictures);
    stack(pager, 426);

    auto figure = fnd::make<FigureCell>();
    figure->initWithFrame({0, 0, 640 * unit_, 194 * unit_});
    auto figures = fnd::make<FigureObject>();
    figures->setHeightStr("172cm");
    figures->setWeightStr("48kg");
    figures->setCupSizeStr("B");
    figures->setBwhSizeStr("84/60/88");
    figure->setFigureObj(figures);
    stack(figure, 194);

    auto credit = fnd::make<CreditCell>();
    // The credit block gets no target or action, since this picture needs no taps.
    credit->initWithFrame_target_action({0, 0, 640 * unit_, 150 * unit_}, {}, {});
    auto score = fnd::make<CreditObject>();
    score->setEvaluateKey("评价");
    score->setEvaluateValue("7");
    score->setEvaluateUnit("分");
    score->setKitrelNumKey("约拍");
    score->setKitrelNumValue("23次");
    credit->setCreditObj(score);
    stack(credit, 150);

    auto style = fnd::make<StyleCell>();
    style->initWithFrame({0, 0, 640 * unit_, 240 * unit_});
    auto card = fnd::make<GRModelCardRequestObject>();
    auto prices = fnd::make<StylePriceObject>();
    prices->setKey1("风格");
    prices->setValue1("清新 日系 街拍");
    prices->setKey2("价格");
    prices->setValue2("300元/2小时");
    prices->setMoreTitleStr("查看全部风格和价格");
    card->setStylePriceObj(prices);
    card->setTipsStr("限时8折");
    style->setModelCardObj(card);
    stack(style, 240);
    save("card_blocks.png");
}

TEST_F(CardBlocksLookTest, HeaderConditionsAttendanceAndBookedBy) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    // Only head 0's file is written before reloadHeadImage, so the header shows that fixture
    // picture.
    writeFixturePicture(lookHeadUrl(0), headFile(0));
    auto header = fnd::make<UserInfoView>();
    auto kind = fnd::make<UserInfoData>();
    header->initWithFrame_data({0, 0, 640 * unit_, 328 * unit_}, kind);
    header->setHeadImgStr(lookHeadUrl(0));
    header->setNameStr("林小雨");
    header->setIdStr("ZV:10086");
    header->setCityStr("广州");
    header->setFollowType(0);
    header->reloadHeadImage();
    const char* keys[] = {"粉丝", "魅力值", "关注"};
    const char* values[] = {"1280", "96", "35"};
    // Fills the three bottom columns with their key and value.
    for (int c = 0; c < 3; ++c) {
        header->setBottomKey(c, keys[c]);
        header->setBottomValue(c, values[c]);
    }
    header->setCreditGradeStr("2");
    stack(header, 328);

    auto conditions = fnd::make<ConditionObject>();
    conditions->setCreditGradeKey("信用要求");
    conditions->setCreditGradeValue("2");
    conditions->setShootNumKey("拍摄人数");
    conditions->setShootNumValue("1-2人");
    conditions->setRemarkKey("备注");
    conditions->setRemarkValue("只接受工作日白天的拍摄；外景需提前三天预约，路费另计。");
    auto condition = fnd::make<ConditionCell>();
    condition->initWithFrame({0, 0, 640 * unit_, 150 * unit_});
    condition->setConditionObj(conditions);
    // The block's height comes from its own height function; it is divided by unit_ because
    // stack() takes design units and multiplies by unit_ again.
    stack(condition, ConditionCell::heightForConditionObj(conditions) / unit_);

    auto score = fnd::make<CreditObject>();
    score->setAttendanceRateKey("守约率");
    score->setAttendanceRateValue("98%");
    score->setRemarkKey("说明");
    score->setRemarkValue("两年人像经验，器材齐全。\n可提供化妆与服装建议。\n成片七天内交付。");
    auto attendance = fnd::make<AttendanceRateCell>();
    attendance->initWithFrame({0, 0, 640 * unit_, 90 * unit_});
    attendance->setCreditObj(score);
    stack(attendance, AttendanceRateCell::heightForCreditObj(score) / unit_);

    save("card_blocks_more.png");
}

TEST_F(CardBlocksLookTest, BookedByOnBothKindsOfCard) {
    gfx::ScopedTextMeasurer pango{std::make_shared<gfx::PangoTextMeasurer>()};
    // Both kinds of list are drawn, type 0 at 220 design units high and type 1 at 254.
    for (int type : {0, 1}) {
        auto people = fnd::make<DateFriendsObject>();
        people->setTitleStr(type == 0 ? "约拍过TA的人" : "TA拍过的模特");
        for (int i = 0; i < 7; ++i) {
            // Everyone has a head picture but one, who shows the default head.
            if (i != 3) writeFixturePicture(lookHeadUrl(i + 1), headFile(i));
            auto user = fnd::make<GRUserObject>();
            user->setUserId("u" + std::to_string(i));
            user->setUserHeadImageName(lookHeadUrl(i + 1));
            user->setGradeValueStr(fixturePeople()[std::size_t(i) % fixturePeople().size()].name);
            // Credit values cycle from 0 to 3 across the seven people.
            user->setCreditStr(std::to_string(i % 4));
            people->userObjectArray().push_back(user);
        }
        auto booked = fnd::make<DateFriendsListData>();
        booked->setType(type);
        booked->setDateFriendsObj(people);
        auto list = fnd::make<DateFriendsListView>();
        // Made with empty data and then refreshed with the filled list, so the picture shows the
        // state after a refresh.
        list->initWithFrame_data({0, 0, 640 * unit_, 254 * unit_},
                                 fnd::make<DateFriendsListData>());
        list->refreshData(booked);
        stack(list, type == 0 ? 220 : 254);
    }
    save("card_blocks_booked.png");
}

}  // namespace
}  // namespace zorvan::testing
