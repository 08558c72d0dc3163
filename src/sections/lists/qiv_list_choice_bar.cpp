/*
 * Draws a filter bar in three equal thirds, each with a right-aligned title, an arrow and a
 * transparent button on top, and turns taps into open or close states reported to a weakly held
 * delegate. An arrow's highlighted state is the record of which filter is open, while choice_type_
 * keeps the filter opened last. change_word_type later rewrites one third's title and moves its
 * label and arrow. reset_cond closes every third and reports a cancel.
 */
#include "sections/lists/qiv_list_choice_bar.h"

#include "fnd/str.h"
#include "kit/create_active_factory.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace zorvan {

namespace {

const gfx::Color kChoiceGrey = gfx::Color::white(102.f / 255);
const gfx::Color kChoiceRed = gfx::Color::rgb255(255, 73, 120);
// Indexed by Filter, so the order must stay Time, Money, Start.
const char* const kChoiceTitles[] = {"时间", "价格", "发起者"};

// Values whose titles sit further left, with their arrows placed further right.
struct ChoicePlacement {
    const char* value;
    float shift;
    float arrow;
};
// Matched exactly against the value in change_word_type; any other value keeps shift 15 and arrow
// offset -5.
const ChoicePlacement kChoicePlacements[] = {
    {"活动回顾", 10, 45},   {"0-100元", 40, 100},    {"101-200元", 60, 158},
    {"201-500元", 60, 158}, {"501-1000元", 70, 185},
};

// What the owner is asked when a filter opens.
void askOwner(qiv_list_choice_bar_delegate& d, int filter) {
    // Every filter other than Time and Money, out-of-range ones included, asks
    // qiv_list_choice_start.
    switch (filter) {
        case qiv_list_choice_bar::Time:
            d.qiv_list_choice_time();
            break;
        case qiv_list_choice_bar::Money:
            d.qiv_list_choice_money();
            break;
        default:
            d.qiv_list_choice_start();
            break;
    }
}

}  // namespace

std::shared_ptr<qiv_list_choice_bar> qiv_list_choice_bar::create(const gfx::Rect& frame) {
    auto bar = fnd::make<qiv_list_choice_bar>();
    bar->initWithFrame(frame);
    return bar;
}

void qiv_list_choice_bar::initWithFrame(const gfx::Rect& frame) {
    setFrame(frame);
    choice_type_ = Time;
    init_view();
}

void qiv_list_choice_bar::init_view() {
    const float w = bounds().width();
    const float h = bounds().height();
    // Added first so the labels, arrows and buttons added later lie above it.
    auto background = fnd::make<ui::ImageView>(bounds());
    background->setImage(gfx::Image::named("chat_list_top_bar_bg.png"));
    addSubview(background);
    auto me = self<qiv_list_choice_bar>();
    for (int i = 0; i < 3; ++i) {
        // Label i covers the left half of its third, right-aligned, so its text ends at the
        // third's centre: with w 640, label 1 spans x 213.3 to 320.
        auto label = fnd::make<ui::Label>(gfx::Rect{w * i / 3, 0, w / 6, h});
        label->setTextAlignment(gfx::TextAlignment::Right);
        label->setFont(gfx::Font::systemFont(design_units(28)));
        label->setTextColor(kChoiceGrey);
        label->setBackgroundColor(gfx::Color::clearColor());
        label->setText(kChoiceTitles[i]);
        addSubview(label);
        titles_[i] = label;

        const float arrowHeight = design_units(12);
        // The arrow starts 10 design units right of the third's centre and is centred vertically.
        auto arrow = fnd::make<ui::ImageView>(gfx::Rect{w * (2 * i + 1) / 6 + design_units(10),
                                                        (h - arrowHeight) / 2, design_units(20),
                                                        arrowHeight});
        arrow->setImage(gfx::Image::named("search_down.png"));
        arrow->setHighlightedImage(gfx::Image::named("search_up.png"));
        addSubview(arrow);
        arrows_[i] = arrow;

        // Covers the whole third and is added last, so a tap anywhere in it reaches change_cond;
        // the tag carries the index.
        auto button = fnd::make<ui::Button>(gfx::Rect{w * i / 3, 0, w / 3, h});
        button->setBackgroundColor(gfx::Color::clearColor());
        button->setTag(kButtonTag + i);
        button->addTarget(me, &qiv_list_choice_bar::change_cond, ui::ControlEvent::TouchUpInside);
        addSubview(button);
        buttons_[i] = button;
    }
}

void qiv_list_choice_bar::closeFilter(int filter) {
    titles_[filter]->setTextColor(kChoiceGrey);
    arrows_[filter]->setHighlighted(false);
}

void qiv_list_choice_bar::change_cond(ui::Button& button) {
    // Tags outside kButtonTag to kButtonTag+2 are ignored.
    const int tapped = button.tag() - kButtonTag;
    if (tapped < 0 || tapped >= static_cast<int>(arrows_.size())) return;
    bool closing = false;
    for (int i = 0; i < 3; ++i) {
        // Every untapped filter is closed; the tapped one is closed too if its arrow was already
        // highlighted, which marks the tap as closing.
        if (i != tapped || arrows_[i]->isHighlighted()) {
            closing = closing || i == tapped;
            closeFilter(i);
            continue;
        }
        titles_[i]->setTextColor(kChoiceRed);
        arrows_[i]->setHighlighted(true);
        // Only an opening tap moves choice_type_, so a closing tap leaves the last opened filter
        // in place.
        choice_type_ = i;
    }
    // With no delegate left the bar still changes state but reports nothing.
    auto delegate = delegate_.lock();
    if (!delegate) return;
    if (closing)
        delegate->qiv_list_choice_cancel();
    else
        askOwner(*delegate, tapped);
}

void qiv_list_choice_bar::change_word_type(const std::string& value, int type) {
    if (type != Time && type != Money) type = Start;
    const float w = bounds().width();
    // Centre of the type's third, e.g. w 640 and type 1 gives 320.
    const float centre = w * (2 * type + 1) / 6;
    // 28 design units per unit counted by length16, plus one: a value of length 2 gives 57.
    const float width = design_units(static_cast<float>(fnd::str::length16(value)) * 28 + 1);
    float shift = 15;
    float arrowOffset = -5;
    for (const auto& p : kChoicePlacements) {
        if (value == p.value) {
            shift = p.shift;
            arrowOffset = p.arrow;
        }
    }
    auto& label = titles_[type];
    gfx::Rect frame = label->frame();
    // Centres the label on its third, then pulls it left by the shift.
    frame.origin.x = centre - width / 2 - design_units(shift);
    frame.size.width = width;
    label->setFrame(frame);
    label->setText(value);
    gfx::Rect arrow = arrows_[type]->frame();
    arrow.origin.x = frame.x() + frame.height() + design_units(arrowOffset);
    arrows_[type]->setFrame(arrow);
}

void qiv_list_choice_bar::reset_cond() {
    for (int i = 0; i < 3; ++i)
        closeFilter(i);
    fnd::withDelegate(delegate_,
                      [](qiv_list_choice_bar_delegate& d) { d.qiv_list_choice_cancel(); });
}

}  // namespace zorvan
