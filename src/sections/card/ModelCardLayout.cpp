/*
 * Turns a card's content flags into vertical places for its blocks, in points. forCard reads the
 * card answer to fill an Input: which blocks have any non-empty text, the measured condition and
 * attendance heights, and the scale. make then walks a running y down the row, placing each block
 * and each gap in the order that fits the card kind. The result holds a Place per block, the tops
 * of the gap bars, the closing bar and the full row height.
 */
#include "sections/card/ModelCardLayout.h"

#include "sections/card/AttendanceRateCell.h"
#include "sections/card/ConditionCell.h"
#include "sections/card/card_block_parts.h"
#include "service/GRModelCardRequestObject.h"

namespace zorvan {

namespace {

// Heights in design units; make multiplies each by Input::unit.
constexpr float kPicturesUnits = 426;
constexpr float kFigureUnits = 194;
constexpr float kCreditUnits = 150;
constexpr float kStyleUnits = 240;
constexpr float kModelBookedByUnits = 220;
constexpr float kPhotographerBookedByUnits = 254;
constexpr float kHeaderUnits = 328;
constexpr float kGapUnits = 20;
constexpr float kClosingUnits = 100;

}  // namespace

// Example at unit 0.5, for a model card with pictures, figure and style but no condition or
// booked-by. Pictures run 0–213 and the figure to 310, then a bar at 310. Credit runs 320–395,
// then a bar at 395, and style runs 405–525. Condition collapses at 525, a white gap runs to 535,
// booked-by collapses at 535 and a bar follows at 535. The header runs 545–709, and the closing
// bar adds 50 for a row of 759.
ModelCardLayout ModelCardLayout::make(const Input& in) {
    ModelCardLayout out;
    const float u = in.unit;
    const float gap = kGapUnits * u;
    float y = 0;
    // A shown block gets its height; a collapsed one keeps its place with height 0.
    auto put = [&](Block block, float height, bool shown = true) {
        out.blocks[block] = {shown, y, shown ? height : 0};
        if (shown) y += height;
    };
    // The gap before a block: a bar when asked for and something stands above it. A collapsed
    // block takes no gap at all; an empty booked-by list keeps a white one.
    auto skip = [&](bool bar, bool space = true) {
        // When nothing stands above yet (no pictures and no shown block), no bar and no gap are
        // added.
        if (!space || y <= 0) return;
        if (bar) out.barTops.push_back(y);
        y += gap;
    };
    put(Pictures, in.hasPictures ? kPicturesUnits * u : 0);
    const float bookedBy =
        in.hasBookedBy ? (in.modelCard ? kModelBookedByUnits : kPhotographerBookedByUnits) * u : 0;
    if (in.modelCard) {
        put(Figure, kFigureUnits * u, in.hasFigure);
        skip(true);
        put(Credit, kCreditUnits * u);
        skip(true, in.hasStyle);
        put(Style, kStyleUnits * u, in.hasStyle);
        skip(true, in.hasCondition);
        put(Condition, in.conditionHeight, in.hasCondition);
        skip(in.hasBookedBy);
        put(BookedBy, bookedBy, in.hasBookedBy);
        skip(true);
        put(Header, kHeaderUnits * u);
    } else {
        put(Header, kHeaderUnits * u);
        skip(true);
        put(BookedBy, bookedBy);
        put(Credit, kCreditUnits * u);
        put(Attendance, in.attendanceHeight);
        // BookedBy was placed as shown, so its y is kept and only its flag is corrected here. When
        // the list is empty its height is already 0, so it took no room.
        out.blocks[BookedBy].shown = in.hasBookedBy;
    }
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
    if (in.modelCard) {
        in.conditionHeight = ConditionCell::heightForConditionObj(card.conditionObj());
        auto any = [](std::initializer_list<const std::optional<std::string>*> texts) {
            for (const auto* t : texts)
                if (t->has_value() && !(*t)->empty()) return true;
            return false;
        };
        const auto& figure = card.figureObj();
        in.hasFigure = figure && any({&figure->heightStr(), &figure->weightStr(),
                                      &figure->cupSizeStr(), &figure->bwhSizeStr()});
        const auto& style = card.stylePriceObj();
        in.hasStyle = any({&card.tipsStr()}) ||
                      (style && any({&style->value1(), &style->value2(), &style->moreTitleStr()}));
        const auto& condition = card.conditionObj();
        in.hasCondition =
            condition && any({&condition->creditGradeValue(), &condition->shootNumValue(),
                              &condition->remarkValue()});
    } else
        in.attendanceHeight = AttendanceRateCell::heightForCreditObj(card.creditObj());
    return make(in);
}

}  // namespace zorvan
