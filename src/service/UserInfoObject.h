/*
 * Holds the owner block of a card answer as plain values, with one getter and one setter per
 * field. fromAnswer fills a new record and callers may then read or change any field. Text fields
 * are optional strings, so an unset value stays distinct from an empty one. The two non-text
 * fields, isMan and followType, are plain values that start at false and 0.
 */
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "fnd/object.h"

namespace zorvan {

// The card's owner, with the three counters of the owner's page (label, number, address).
class UserInfoObject : public fnd::Object {
  public:
    // Slots 1 to 3 are independent. keyN is the label, valueN the number kept as text and tapUrlN
    // the address, so one slot may be filled while another is unset.
    const std::optional<std::string>& key1() const { return key1_; }
    // Setters take the value by copy and move it in, so passing an rvalue costs no second copy;
    // passing nullopt clears the field.
    void setKey1(std::optional<std::string> value) { key1_ = std::move(value); }
    const std::optional<std::string>& value1() const { return value1_; }
    void setValue1(std::optional<std::string> value) { value1_ = std::move(value); }
    const std::optional<std::string>& tapUrl1() const { return tapUrl1_; }
    void setTapUrl1(std::optional<std::string> value) { tapUrl1_ = std::move(value); }
    const std::optional<std::string>& key2() const { return key2_; }
    void setKey2(std::optional<std::string> value) { key2_ = std::move(value); }
    const std::optional<std::string>& value2() const { return value2_; }
    void setValue2(std::optional<std::string> value) { value2_ = std::move(value); }
    const std::optional<std::string>& tapUrl2() const { return tapUrl2_; }
    void setTapUrl2(std::optional<std::string> value) { tapUrl2_ = std::move(value); }
    const std::optional<std::string>& key3() const { return key3_; }
    void setKey3(std::optional<std::string> value) { key3_ = std::move(value); }
    const std::optional<std::string>& value3() const { return value3_; }
    void setValue3(std::optional<std::string> value) { value3_ = std::move(value); }
    const std::optional<std::string>& tapUrl3() const { return tapUrl3_; }
    void setTapUrl3(std::optional<std::string> value) { tapUrl3_ = std::move(value); }
    // Kept as text just as the answer gave it; nothing here parses it into a grade.
    const std::optional<std::string>& creditGradeStr() const { return creditGradeStr_; }
    void setCreditGradeStr(std::optional<std::string> value) { creditGradeStr_ = std::move(value); }
    const std::optional<std::string>& nickName() const { return nickName_; }
    void setNickName(std::optional<std::string> value) { nickName_ = std::move(value); }
    const std::optional<std::string>& headImageUrl() const { return headImageUrl_; }
    void setHeadImageUrl(std::optional<std::string> value) { headImageUrl_ = std::move(value); }
    const std::optional<std::string>& userId() const { return userId_; }
    void setUserId(std::optional<std::string> value) { userId_ = std::move(value); }
    const std::optional<std::string>& userLocation() const { return userLocation_; }
    void setUserLocation(std::optional<std::string> value) { userLocation_ = std::move(value); }
    // Filled from the answer's "sex" member; a record that was never filled reads false.
    bool isMan() const { return isMan_; }
    void setIsMan(bool value) { isMan_ = value; }
    // The signed-in user's follow relation to the owner.
    int followType() const { return followType_; }
    // Stored as given, with no range check, so any int the answer carries comes back unchanged.
    void setFollowType(int value) { followType_ = value; }
    const std::optional<std::string>& followTapUrl() const { return followTapUrl_; }
    void setFollowTapUrl(std::optional<std::string> value) { followTapUrl_ = std::move(value); }
    // A new record filled from its object of the card answer; a missing or null member
    // leaves its text unset. Anything but an object gives an empty record.
    static std::shared_ptr<UserInfoObject> fromAnswer(const nlohmann::json& object);

  private:
    // Every optional field starts as nullopt until fromAnswer or a setter fills it.
    std::optional<std::string> key1_;
    std::optional<std::string> value1_;
    std::optional<std::string> tapUrl1_;
    std::optional<std::string> key2_;
    std::optional<std::string> value2_;
    std::optional<std::string> tapUrl2_;
    std::optional<std::string> key3_;
    std::optional<std::string> value3_;
    std::optional<std::string> tapUrl3_;
    std::optional<std::string> creditGradeStr_;
    std::optional<std::string> nickName_;
    std::optional<std::string> headImageUrl_;
    std::optional<std::string> userId_;
    std::optional<std::string> userLocation_;
    // These defaults are what a record built any other way than from an answer reports.
    bool isMan_ = false;
    int followType_ = 0;
    std::optional<std::string> followTapUrl_;
};

}  // namespace zorvan
