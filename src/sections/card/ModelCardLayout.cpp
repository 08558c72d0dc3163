#include "sections/card/ModelCardLayout.h"

#include "sections/card/AttendanceRateCell.h"
#include "sections/card/ConditionCell.h"
#include "sections/card/card_block_parts.h"
#include "service/GRModelCardRequestObject.h"

namespace zorvan {

namespace {

constexpr float kPicturesUnits = 426;
constexpr float kFigureUnits = 194;
constexpr float kCreditUnits = 150;
constexpr float kStyleUnits = 240;
constexpr float kModelBookedByUnits = 210;
constexpr float kPhotographerBookedByUnits = 254;
constexpr float kHeaderUnits = 328;
constexpr float kGapUnits = 20;
constexpr float kClosingUnits = 100;

}  // namespace

ModelCardLayout ModelCardLayout::make(const Input& in) {
    ModelCardLayout out;
    const float u = in.unit;
    const float gap = kGapUnits * u;
    float y = 0;
    auto put = [&](Block block, float height) {
        out.blocks[block] = {true, y, height};
        y += height;
    };
    // A gap bar, drawn or left white, before the next block.
    auto skip = [&](bool bar) {
        if (bar) out.barTops.push_back(y);
        y += gap;
    };
    put(Pictures, in.hasPictures ? kPicturesUnits * u : 0);
    const float bookedBy =
        in.hasBookedBy ? (in.modelCard ? kModelBookedByUnits : kPhotographerBookedByUnits) * u : 0;
    if (in.modelCard) {
        put(Figure, kFigureUnits * u);
        skip(true);
        put(Credit, kCreditUnits * u);
        skip(true);
        put(Style, kStyleUnits * u);
        skip(true);
        put(Condition, in.conditionHeight);
        // An empty booked-by list keeps its place of height 0 but no bar of its own.
        skip(in.hasBookedBy);
        put(BookedBy, bookedBy);
        skip(true);
        put(Header, kHeaderUnits * u);
    } else {
        put(Header, kHeaderUnits * u);
        skip(true);
        put(BookedBy, bookedBy);
        put(Credit, kCreditUnits * u);
        put(Attendance, in.attendanceHeight);
    }
    out.blocks[BookedBy].shown = in.hasBookedBy;
    out.closingBarTop = y;
    out.closingBarHeight = kClosingUnits * u;
    out.rowHeight = y + out.closingBarHeight;
    return out;
}

ModelCardLayout ModelCardLayout::forCard(const GRModelCardRequestObject& card) {
    Input in;
    in.modelCard = card.isModelCard();
    in.hasPictures = !card.picShowObjArray().empty();
    const auto& booked = card.dateFriendsObj();
    in.hasBookedBy = booked && !booked->userObjectArray().empty();
    in.unit = card_parts::units(1);
    if (in.modelCard)
        in.conditionHeight = ConditionCell::heightForConditionObj(card.conditionObj());
    else
        in.attendanceHeight = AttendanceRateCell::heightForCreditObj(card.creditObj());
    return make(in);
}

}  // namespace zorvan
