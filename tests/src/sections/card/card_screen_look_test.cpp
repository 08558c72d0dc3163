// Renders the card screen with fixture data to look at.
#include "card_screen_test.h"
#include "gfx/pango_text_measurer.h"
#include "kit/GRImageZoomHandler.h"
#include "kit/GRTableViewCellHandler.h"
#include "kit/GRTableViewHandler.h"
#include "support/fixture_people.h"
#include "support/screens.h"
#include "ui/image_view.h"
#include "ui/render.h"
#include "ui/table_view.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;

class CardScreenLookTest : public CardScreenTest {
  protected:
    // Puts a demo picture where the download of every address the answer names would have
    // written it, so the card shows them without asking.
    void placePictures(const Json& answer, const std::string& head) {
        static const char* const works[] = {"work-1001-1.jpg", "work-1002-2.jpg",
                                            "work-1003-1.jpg", "work-1004-2.jpg",
                                            "work-2001-1.jpg", "work-2002-2.jpg"};
        static const char* const heads[] = {"person-2001.jpg", "person-1002.jpg", "person-2003.jpg",
                                            "person-1004.jpg"};
        int n = 0;
        for (const auto& p : answer["data"]["img_arr"]) {
            place(p["small_url"], works[n % 6]);
            place(p["url"], works[n % 6]);
            ++n;
        }
        // A booked-by head is the fixture person of that name when there is one, so 老许 is
        // not shown with a young woman's face.
        n = 0;
        for (const auto& u : answer["data"]["history"]["user_list"]) {
            std::string head = heads[n++ % 4];
            for (const auto& person : fixturePeople())
                if (person.name == u.value("u_name", std::string()))
                    head = person.headPath.substr(person.headPath.rfind('/') + 1);
            place(u["u_icon"], head);
        }
        place(answer["data"]["user_info"]["u_icon"], head);
    }
    void place(const Json& url, const std::string& demoName) {
        if (!url.is_string() || url.get<std::string>().empty()) return;
        auto bytes = fnd::file::read(std::string(ZORVAN_SOURCE_DIR) + "/resources/demo/pictures/" +
                                     demoName);
        ASSERT_TRUE(bytes);
        auto path = local_picture::path(local_picture::web_folder(), url.get<std::string>());
        ASSERT_TRUE(path);
        fnd::file::createDirectories(local_picture::web_folder());
        ASSERT_TRUE(fnd::file::writeAtomic(*path, *bytes));
    }
    // `head`: the card owner's head picture among the demo's.
    std::shared_ptr<ModelCardController> show(const Json& answer, const std::string& userId,
                                              const std::string& head = "person-1001.jpg") {
        placePictures(answer, head);
        answerCards(StubAnswer::json(answer));
        auto screen = open(userId);
        window_->layoutIfNeeded();
        return screen;
    }
    void draw(const std::string& name) {
        window_->layoutIfNeeded();
        auto image = ui::render(*window_);
        ASSERT_TRUE(image);
        EXPECT_TRUE(image->writePNG(screenPath(name)));
    }
    // Scrolls the card so its lower blocks show.
    void scrollTo(ModelCardController& screen, float y) {
        screen.tableView()->setContentOffset({0, y});
        window_->layoutIfNeeded();
    }
    gfx::ScopedTextMeasurer pango_{std::make_shared<gfx::PangoTextMeasurer>()};
};

TEST_F(CardScreenLookTest, DrawsAModelCard) {
    auto screen = show(cardData("full.json"), "2001");
    draw("card_model.png");
    scrollTo(*screen, 520);
    draw("card_model_lower.png");
}

TEST_F(CardScreenLookTest, DrawsAPhotographerCard) {
    auto screen = show(cardData("photographer.json"), "2101", "person-2001.jpg");
    draw("card_photographer.png");
    // To the end of the card, its closing bar over the bottom bar, and not past it.
    scrollTo(*screen, screen->tableView()->maximumContentOffset().y);
    draw("card_photographer_lower.png");
}

TEST_F(CardScreenLookTest, DrawsTheOwnCard) {
    signIn("2001");
    show(cardData("three_line_remark.json"), "2001");
    draw("card_own.png");
}

TEST_F(CardScreenLookTest, DrawsANewPersonsOwnCard) {
    signIn("30001");
    show(newPersonCard("30001"), "30001");
    draw("card_new_person.png");
}

TEST_F(CardScreenLookTest, DrawsTheViewerOverTheCard) {
    const Json answer = cardData("model.json");
    auto screen = show(answer, "2001");
    std::vector<std::string> all;
    for (const auto& p : answer["data"]["img_arr"])
        all.push_back(p["url"].get<std::string>());
    screen->showBigPictureWithTapImgUrl_allImageUrlArr(all.at(1), all);
    ASSERT_TRUE(screen->browser());
    fnd::RunLoop::main().drainTasks();
    draw("card_viewer.png");
    // The picture has at least the pixels the viewer shows it with, so it is not enlarged.
    auto page = std::dynamic_pointer_cast<GRTableViewCellHandler>(
        screen->browser()->tableView()->cellForRowAtIndexPath(
            ui::IndexPath::indexPathForRow_inSection(1, 0)));
    ASSERT_TRUE(page);
    auto shown = page->imageZoomHandler()->imageView();
    ASSERT_TRUE(shown->image());
    EXPECT_GE(float(shown->image()->pixelWidth()), shown->bounds().width() * 2);
}

}  // namespace
}  // namespace zorvan::testing
