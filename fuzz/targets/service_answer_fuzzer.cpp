// A service answer: the envelope read as every call reads it ("code", "data"), then the records
// the service client builds from answers, each given the answer's data as the calls give it.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "net/response.h"
#include "service/ConditionObject.h"
#include "service/CreditObject.h"
#include "service/DateFriendsObject.h"
#include "service/FigureObject.h"
#include "service/GRModelCardRequestObject.h"
#include "service/ModelCardEditorObject.h"
#include "service/PicturesShowObject.h"
#include "service/RequestSetFollowObject.h"
#include "service/ShareInfoObject.h"
#include "service/StylePriceEditorObject.h"
#include "service/StylePriceObject.h"
#include "service/UserInfoObject.h"
#include "service/record_fields.h"
#include "service/service_answer.h"

using namespace zorvan;

namespace {

// The members every answer's code and record fields are read with.
void readFields(const nlohmann::json& value) {
    if (!value.is_object()) return;
    for (const auto& [key, member] : value.items()) {
        record::answerText(value, key);
        record::answerBool(value, key);
        record::answerInt(value, key);
        record::textArray(value, key);
        (void)member;
    }
}

void buildRecords(const nlohmann::json& data) {
    readFields(data);
    GRModelCardRequestObject::fromAnswer(data);
    ModelCardEditorObject::fromAnswer(data);
    RequestSetFollowObject::fromAnswer(data);
    UserInfoObject::fromAnswer(data);
    StylePriceObject::fromAnswer(data);
    StylePriceEditorObject::fromAnswer(data);
    ShareInfoObject::fromAnswer(data);
    CreditObject::fromAnswer(data);
    ConditionObject::fromAnswer(data);
    DateFriendsObject::fromAnswer(data);
    FigureObject::fromAnswer(data);
    PicturesShowObject::fromAnswer(data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    net::Response response;
    response.status = 200;
    response.body.assign(reinterpret_cast<const char*>(data), size);
    service_answer answer = service_answer::read(response);
    if (!answer.isRead()) return 0;
    answer.codeIs("200");
    buildRecords(answer.data());
    // Lists of records: each element read as the list calls read theirs.
    if (answer.data().is_array())
        for (const auto& element : answer.data())
            buildRecords(element);
    return 0;
}
