/*
 * Loads the demo people list from resources/demo/people.json once and serves it, either whole or
 * filtered by role or gender and picked by index modulo the list. It also gives paths, decoded
 * pictures, cropped pictures and raw bytes from the demo pictures folder. The people vector is a
 * function-local static, and the role lists hold pointers into it, so those pointers stay valid
 * for the whole run.
 */
#include "support/fixture_people.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "gfx/context.h"

namespace zorvan::testing {
namespace {

std::string demoDir() {
    return std::string(ZORVAN_SOURCE_DIR) + "/resources/demo";
}

// A missing key gives an empty string. A non-string value gives its JSON text, so a numeric
// user_id of 1001 reads as "1001".
std::string text(const nlohmann::json& person, const char* key) {
    auto it = person.find(key);
    if (it == person.end()) return "";
    return it->is_string() ? it->get<std::string>() : it->dump();
}

std::vector<FixturePerson> loadPeople() {
    std::ifstream in(demoDir() + "/people.json");
    // With exceptions off, a missing file or bad JSON parses to a discarded value that is not an
    // array, so both cases throw this message.
    auto people = nlohmann::json::parse(in, nullptr, false);
    if (!people.is_array()) throw std::runtime_error("resources/demo/people.json is not a list");
    std::vector<FixturePerson> out;
    for (const auto& p : people) {
        FixturePerson f;
        f.id = text(p, "user_id");
        f.name = text(p, "nickname");
        f.roleWord = text(p, "role");
        // Every role other than "model" gets the photographer name.
        f.roleName = f.roleWord == "model" ? "模特" : "摄影师";
        f.city = text(p, "city");
        f.style = text(p, "style");
        // A missing price gives 0. A price stored as a JSON string makes value() throw.
        f.price = p.value("price", 0);
        f.hours = text(p, "hour");
        f.tips = text(p, "tips");
        // Because the value is compared as text, both a string "0" and a number 0 mark a woman.
        f.woman = text(p, "sex") == "0";
        f.headFile = "person-" + f.id + ".jpg";
        f.headPath = fixturePicturePath(f.headFile);
        // Each person has two works, work-<id>-1.jpg and work-<id>-2.jpg.
        for (int i = 1; i <= 2; ++i)
            f.workPaths.push_back(
                fixturePicturePath("work-" + f.id + "-" + std::to_string(i) + ".jpg"));
        out.push_back(std::move(f));
    }
    return out;
}

std::vector<const FixturePerson*> withRole(const std::string& role, bool menOnly = false) {
    std::vector<const FixturePerson*> out;
    for (const auto& p : fixturePeople())
        if (p.roleWord == role && !(menOnly && p.woman)) out.push_back(&p);
    return out;
}

}  // namespace

const std::vector<FixturePerson>& fixturePeople() {
    static const std::vector<FixturePerson> people = loadPeople();
    return people;
}

const FixturePerson& fixtureModel(int index) {
    static const auto models = withRole("model");
    // The index wraps over the list; for example, index 5 with four models picks models[1].
    return *models[std::size_t(index) % models.size()];
}

const FixturePerson& fixturePhotographer(int index) {
    static const auto photographers = withRole("photographer");
    return *photographers[std::size_t(index) % photographers.size()];
}

const FixturePerson& fixtureManPhotographer(int index) {
    static const auto men = withRole("photographer", true);
    return *men[std::size_t(index) % men.size()];
}

const FixturePerson& fixturePerson(const std::string& id) {
    for (const auto& p : fixturePeople())
        if (p.id == id) return p;
    throw std::runtime_error("no fixture person " + id);
}

std::string fixturePicturePath(const std::string& fileName) {
    return demoDir() + "/pictures/" + fileName;
}

gfx::ImagePtr fixturePicture(const std::string& fileName, float scale) {
    auto bytes = fixturePictureBytes(fileName);
    return gfx::Image::decode(bytes, scale);
}

gfx::ImagePtr fixtureHead(const FixturePerson& person, float scale) {
    return fixturePicture(person.headFile, scale);
}

gfx::ImagePtr fixtureWork(int index, float scale) {
    const auto& people = fixturePeople();
    // Every person has two works, so index i picks person i/2 and work i%2+1. For example, index 5
    // gives the third person's second work.
    std::size_t n = people.size() * 2;
    std::size_t i = std::size_t(index) % n;
    return fixturePicture("work-" + people[i / 2].id + "-" + std::to_string(i % 2 + 1) + ".jpg",
                          scale);
}

gfx::ImagePtr fixturePictureCropped(const std::string& fileName, gfx::Size size) {
    auto photo = fixturePicture(fileName, 1);
    // A picture that fails to decode, such as a missing file, gives null.
    if (!photo) return nullptr;
    gfx::Context c(size, 1, true);
    gfx::Size p = photo->size();
    // The larger of the two ratios lets the photo cover the whole target, centred. For example, a
    // 200×100 photo into 100×100 gives k = max(0.5, 1) = 1, drawn at x = -50, so 50 points are
    // cropped from each side.
    float k = std::max(size.width / p.width, size.height / p.height);
    c.drawImage(photo, {(size.width - p.width * k) / 2, (size.height - p.height * k) / 2,
                        p.width * k, p.height * k});
    return c.makeImage();
}

std::string fixturePictureBytes(const std::string& fileName) {
    // A missing file gives an empty string.
    std::ifstream in(fixturePicturePath(fileName), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace zorvan::testing
