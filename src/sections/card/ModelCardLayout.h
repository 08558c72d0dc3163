#pragma once

#include <array>
#include <vector>

namespace zorvan {

class GRModelCardRequestObject;

// Where the card's one cell puts its blocks, in points. Blocks are indexed by their tag minus
// 100: pictures, figure, credit, style, condition, booked-by, header, attendance.
//
// A model card stacks pictures, figure, credit, style, condition, booked-by and header; a
// photographer card pictures, header, booked-by, credit and attendance. Every place follows from
// the real heights above it, so a card without pictures starts with its next block at 0 and
// nothing is cut off. A 20-unit gap bar stands above each model block from the credit on (above
// the booked-by only when it has people) and above the photographer's booked-by; a closing bar of
// 100 units ends the row.
//
// A model block with nothing to show (a card whose owner has not filled in figure, styles or
// conditions yet) collapses like an empty booked-by list: height 0, no bar, so the header is not
// pushed under a column of empty blocks. No bar stands at the very top of the row.
struct ModelCardLayout {
    enum Block { Pictures, Figure, Credit, Style, Condition, BookedBy, Header, Attendance, Count };

    struct Place {
        bool shown = false;
        float y = 0;
        float height = 0;
    };
    struct Input {
        bool modelCard = true;
        bool hasPictures = false;
        bool hasBookedBy = false;
        bool hasFigure = true;       // any of the four figure texts
        bool hasStyle = true;        // a style, a price, the "more" title or the tips
        bool hasCondition = true;    // any condition value or the remark
        float conditionHeight = 0;   // points, from the condition block's rule
        float attendanceHeight = 0;  // points, from the attendance block's rule
        float unit = 0.5f;           // points per design unit
    };

    std::array<Place, Count> blocks{};
    // Tops of the 20-unit gap bars.
    std::vector<float> barTops;
    float closingBarTop = 0;
    float closingBarHeight = 0;
    float rowHeight = 0;

    static ModelCardLayout make(const Input& input);
    // The layout of a card answer at the screen's scale, with the remark rules of its blocks.
    static ModelCardLayout forCard(const GRModelCardRequestObject& card);

    const Place& place(Block block) const { return blocks[block]; }
};

}  // namespace zorvan
