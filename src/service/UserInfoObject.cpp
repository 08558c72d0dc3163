/*
 * Builds a UserInfoObject from one JSON object of the card answer by reading seventeen members
 * through the record helpers: fifteen go into optional text fields, "sex" is read as a bool and
 * "is_follow" as an int.
 */
#include "service/UserInfoObject.h"

#include "service/record_fields.h"

namespace zorvan {

// The numbered members map by suffix (dec_nameN to keyN, dec_numN to valueN, dec_urlN to tapUrlN),
// so slot N always gets its label, number and address from the same N.
std::shared_ptr<UserInfoObject> UserInfoObject::fromAnswer(const nlohmann::json& object) {
    auto block = fnd::make<UserInfoObject>();
    block->key1_ = record::answerText(object, "dec_name1");
    block->value1_ = record::answerText(object, "dec_num1");
    block->tapUrl1_ = record::answerText(object, "dec_url1");
    block->key2_ = record::answerText(object, "dec_name2");
    block->value2_ = record::answerText(object, "dec_num2");
    block->tapUrl2_ = record::answerText(object, "dec_url2");
    block->key3_ = record::answerText(object, "dec_name3");
    block->value3_ = record::answerText(object, "dec_num3");
    block->tapUrl3_ = record::answerText(object, "dec_url3");
    block->creditGradeStr_ = record::answerText(object, "u_credit");
    block->nickName_ = record::answerText(object, "u_name");
    block->headImageUrl_ = record::answerText(object, "u_icon");
    block->userId_ = record::answerText(object, "u_id");
    block->userLocation_ = record::answerText(object, "u_location");
    block->isMan_ = record::answerBool(object, "sex");
    block->followType_ = record::answerInt(object, "is_follow");
    block->followTapUrl_ = record::answerText(object, "follow_url");
    return block;
}

}  // namespace zorvan
