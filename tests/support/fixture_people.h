#pragma once

#include <string>
#include <vector>

#include "gfx/image.h"

// The people, pictures and texts that tests show, the same the demo service answers with
// (resources/demo): real-looking names, cities, prices and remarks, and head pictures and works
// that read as photographs. Tests assert behaviour; these only make their screens look real.
namespace zorvan::testing {

struct FixturePerson {
    std::string id;    // "1001"
    std::string name;  // "林小雨"
    std::string
        roleWord;  // as the my-page answer and registration send it: "model", "photographer"
    std::string roleName;  // as the lists show it: "模特", "摄影师"
    std::string city;      // "广州"
    std::string style;     // "清新"
    int price = 0;         // yuan for `hours` hours
    std::string hours;
    std::string tips;      // "本周末有空"
    bool woman = false;    // as the head picture shows
    std::string headFile;  // the head picture's name in the pictures folder: "person-1001.jpg"
    std::string headPath;  // the head picture's file
    std::vector<std::string> workPaths;
};

// Four models then four photographers, in the demo's order.
const std::vector<FixturePerson>& fixturePeople();
const FixturePerson& fixtureModel(int index);         // index modulo the models
const FixturePerson& fixturePhotographer(int index);  // index modulo the photographers
// The photographers who are men, for generated men's names (FixtureNames::photographer).
const FixturePerson& fixtureManPhotographer(int index);  // index modulo those
// The person of this id; throws when the shared set has none.
const FixturePerson& fixturePerson(const std::string& id);

// A picture of the demo's pictures folder by file name ("person-1001.jpg", "event-501.jpg").
std::string fixturePicturePath(const std::string& fileName);
gfx::ImagePtr fixturePicture(const std::string& fileName, float scale = 2);
gfx::ImagePtr fixtureHead(const FixturePerson& person, float scale = 2);
// Works and event covers, cycling through all of them by index.
gfx::ImagePtr fixtureWork(int index, float scale = 2);
// A fixture picture cropped to fill a picture of this point size at scale 1, for tests whose
// pictures must have a given shape.
gfx::ImagePtr fixturePictureCropped(const std::string& fileName, gfx::Size size);
// The file bytes of a picture, for a stand-in service to answer with.
std::string fixturePictureBytes(const std::string& fileName);

}  // namespace zorvan::testing
