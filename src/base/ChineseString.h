#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fnd/object.h"

namespace zorvan {

// A name with its pinyin sort key, and the sorting and sectioning of names by that key. The key
// is the trimmed name turned into Latin letters by the platform's transforms (Han characters
// become toneless pinyin syllables) with each word capitalised: "张三" sorts as "Zhang San".
// A name that is empty after trimming has the empty key and the section "#". Pure functions of
// their input; safe on any thread.
class ChineseString : public fnd::Object {
  public:
    using Names = std::vector<std::string>;

    // The section of a name that has no character to take one from.
    static constexpr const char* kNoLetter = "#";

    // The name with white space and line breaks trimmed from both ends.
    const std::string& string() const { return string_; }
    void setString(std::string value) { string_ = std::move(value); }
    const std::string& pinYin() const { return pinYin_; }
    void setPinYin(std::string value) { pinYin_ = std::move(value); }

    // One record per name, ascending by key; names with the same key keep their order.
    static std::vector<std::shared_ptr<ChineseString>> sortNameArrayWithArr(const Names& names);
    // The distinct first characters of the sorted keys, in order.
    static Names firstLetterIndexArrayWithArr(const Names& names);
    // The trimmed names grouped by first character, parallel to firstLetterIndexArrayWithArr.
    static std::vector<Names> sortNameLetterArrayWithArr(const Names& names);
    // The text without any of the punctuation and symbols of the special set.
    static std::string RemoveSpecialCharacter(const std::string& text);

    // The sort key of a name, and the section character of a key.
    static std::string sortKey(const std::string& trimmedName);
    static std::string firstLetter(const std::string& key);

  private:
    std::string string_;
    std::string pinYin_;
};

}  // namespace zorvan
