// Sectioning friends by the pinyin of their names.
#include <gtest/gtest.h>

#include "base/ChineseString.h"
#include "service/GRFriendListData.h"

namespace zorvan::testing {
namespace {

using Texts = std::vector<std::string>;

// Builds a member that has only an id and a name. The sectioning calls read the name, and the id
// lets the test tell apart members whose names are equal.
std::shared_ptr<GRUserObject> namedUser(const std::string& id, const std::string& name) {
    auto u = fnd::make<GRUserObject>();
    u->setUserId(id);
    u->setUserName(name);
    return u;
}

// Within each case, letters[i] is the heading of groups[i], so both vectors have the same length
// and order. Leading and trailing spaces, a newline and U+3000 are trimmed before grouping. Latin
// names go under their uppercase letter, with É under E. A digit heads its own section. Blank
// names are grouped as empty text under "#". An emoji is its own heading.
TEST(FriendSectionsTest, NamesGroupUnderTheFirstLetterOfTheirPinyin) {
    struct Case {
        const char* what;
        Texts names;
        Texts letters;
        std::vector<Texts> groups;
    };
    // Within a section the order follows comparing lowercased, accent-free pinyin keys, not input
    // order. For example zhang (张三) < zhou (周晴) < zoe (Zoe), and emile (Émile) < eve.
    const std::vector<Case> cases = {
        {"mixed scripts",
         {"张三", "李四", "alice", "Bob"},
         {"A", "B", "L", "Z"},
         {{"alice"}, {"Bob"}, {"李四"}, {"张三"}}},
        {"same letter, key order", {"周晴", "张三", "Zoe"}, {"Z"}, {{"张三", "周晴", "Zoe"}}},
        {"duplicate names", {"林小雨", "林小雨"}, {"L"}, {{"林小雨", "林小雨"}}},
        {"trimmed before sorting", {"  苏蔓\n", "\u3000阿明"}, {"A", "S"}, {{"阿明"}, {"苏蔓"}}},
        {"digits and accents", {"9号", "Émile", "eve"}, {"9", "E"}, {{"9号"}, {"Émile", "eve"}}},
        {"empty name has its own section", {"", "  ", "Bob"}, {"#", "B"}, {{"", ""}, {"Bob"}}},
        {"emoji kept whole", {"😀"}, {"😀"}, {{"😀"}}},
        {"none", {}, {}, {}},
    };
    // All cases share the same two assertions, so the trace names the failing case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GRFriendListData::firstLetterIndexArrayWithUserArr(c.names), c.letters);
        EXPECT_EQ(GRFriendListData::sortNameLetterArrayWithUserArr(c.names), c.groups);
    }
}

// Two members named 张三 must both appear, and " Bob " must still reach section B after trimming.
TEST(FriendSectionsTest, EveryMemberLandsOnceInTheSectionOfItsName) {
    const GRFriendListData::Users users = {namedUser("1", "张三"), namedUser("2", "alice"),
                                           namedUser("3", "张三"), namedUser("4", " Bob "),
                                           namedUser("5", "李四")};
    const auto letters = GRFriendListData::sortFirstLetterArrayWithDateFriendArr(users);
    // The groups computed here are the input to the third step, so the sections come out in the
    // groups' order.
    const auto groups = GRFriendListData::sortNameArrayWithDateFriendArr(users);
    EXPECT_EQ(letters, (Texts{"A", "B", "L", "Z"}));
    const auto sections =
        GRFriendListData::sortUserObjectArrayWithUserObjectArr_sortNameLetterArr(users, groups);
    // The test compares ids rather than the shared_ptrs themselves, because comparing pointers
    // would only compare addresses.
    std::vector<std::vector<std::string>> ids;
    for (const auto& section : sections) {
        ids.emplace_back();
        for (const auto& u : section)
            ids.back().push_back(u->userId());
    }
    // Both 张三 appear, in list order; the name with spaces still finds its member.
    EXPECT_EQ(ids, (std::vector<Texts>{{"2"}, {"4"}, {"5"}, {"1", "3"}}));
    // When there are no groups, no sections are returned even though there are users. The section
    // list follows the groups, not the users.
    EXPECT_TRUE(GRFriendListData::sortUserObjectArrayWithUserObjectArr_sortNameLetterArr(users, {})
                    .empty());
}

// sectionsOfUsers must give the same letters, names and sections as the three separate calls. This
// includes a null member, blank names and an emoji.
TEST(FriendSectionsTest, OnePassGivesWhatTheThreeStepsGive) {
    const std::vector<std::pair<const char*, GRFriendListData::Users>> cases = {
        {"mixed, with a repeated name",
         {namedUser("1", "张三"), namedUser("2", "alice"), namedUser("3", "张三"),
          namedUser("4", " Bob "), namedUser("5", "李四"), namedUser("6", "Émile"),
          namedUser("7", "9号")}},
        {"blank names and a missing member",
         {namedUser("1", ""), nullptr, namedUser("2", "  "), namedUser("3", "周晴"),
          namedUser("4", "😀")}},
        {"none", {}},
    };
    for (const auto& [what, users] : cases) {
        SCOPED_TRACE(what);
        const auto groups = GRFriendListData::sortNameArrayWithDateFriendArr(users);
        const auto sections = GRFriendListData::sectionsOfUsers(users);
        EXPECT_EQ(sections.letters, GRFriendListData::sortFirstLetterArrayWithDateFriendArr(users));
        EXPECT_EQ(sections.names, groups);
        EXPECT_EQ(sections.users,
                  GRFriendListData::sortUserObjectArrayWithUserObjectArr_sortNameLetterArr(users,
                                                                                           groups));
    }
}

// ASCII and full-width punctuation, spaces, currency signs, underscores and brackets are dropped.
// Latin letters and Han characters are kept. Words spelled like symbol names stay, and only their
// spaces go.
TEST(FriendSectionsTest, SpecialCharactersAreRemovedButLettersStay) {
    struct Case {
        std::string in, out;
    };
    const std::vector<Case> cases = {
        {"《小雨》(cn)", "小雨cn"},
        {"a,b.c？d、e f~g￥h#i&j", "abcdefghij"},
        {"curren sect uml", "currensectuml"},
        {"¤§¨€$_+*（）——【】「」『』", ""},
        {"张三", "张三"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(ChineseString::RemoveSpecialCharacter(c.in), c.out);
    }
}

}  // namespace
}  // namespace zorvan::testing
