#pragma once

#include <string>

#include <gtest/gtest.h>

#include "fnd/file.h"
#include "sections/lists/qiv_hot_tag_model.h"
#include "service/local_picture.h"
#include "support/fixture_people.h"
#include "support/service_stub.h"

namespace zorvan::testing {

// The home screen as the demo fills it: the stand-in answers the tiles and three adverts, and
// the adverts' pictures lie where their downloads are kept, so a screen test shows the home
// as a user sees it.
inline void answerHomeWith(ServiceStub& stub, const std::string& tiles = "home_top_model.json",
                           const std::string& ads = "home_ad_three.json") {
    stub.answer(qiv_hot_tag_model::kTopPath, StubAnswer::fixture(tiles));
    stub.answer(qiv_hot_tag_model::kAdPath, StubAnswer::fixture(ads));
}

// The demo's carousel pictures where the downloads of home_ad_three.json's would be kept.
inline void placeHomeAdvertPictures() {
    fnd::file::createDirectories(local_picture::web_folder());
    for (int i = 0; i < 3; ++i) {
        auto file =
            local_picture::path(local_picture::web_folder(),
                                "https://img.zorvan.example/home-ad-" + std::to_string(i) + ".jpg");
        ASSERT_TRUE(file);
        ASSERT_TRUE(fnd::file::writeAtomic(
            *file, fixturePictureBytes("home-advert-" + std::to_string(i + 1) + ".jpg")));
    }
}

}  // namespace zorvan::testing
