/*
 * Implements a table row cell: a content view holding lazily made labels and an image view, a
 * separator line along the bottom, and optional accessory, editing control and delete confirmation
 * button. Each part is created on first request and cached, and dropping a cached part is how a
 * state change (accessory type, editing) forces a new one. The selected, highlighted and editing
 * flags drive updateHighlightState and layoutSubviews, which place the editing control on the
 * left, the accessory on the right and the content view between them, then lay out the labels for
 * the cell's style. Taps on the accessory button, editing control and confirmation reach the
 * owning TableView through tableView(), which works only while the cell's direct superview is that
 * table.
 */
#include "ui/table_view_cell.h"

#include <algorithm>

#include "gfx/context.h"
#include "gfx/path.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/screen.h"
#include "ui/table_view.h"

namespace ui {

namespace {

// Used as the text's left margin, as the space between the accessory and the cell's right edge,
// and after a shown image.
constexpr float kCellMargin = 15;
// Space between the accessory and the content view, and between the text and the detail label in
// Value1.
constexpr float kAccessoryGap = 10;
// Left edge of the content view while the editing control shows and indentWhileEditing_ is set.
constexpr float kEditingInset = 38;
// Fixed width of the text label in Value2; the detail label starts 6 points past it.
constexpr float kValue2Column = 67;

gfx::Color detailGray() {
    return gfx::Color::rgb255(142, 142, 147);
}
gfx::Color systemBlue() {
    return gfx::Color::rgb255(0, 122, 255);
}

// The drawn standard accessories: a chevron and a check mark.
class AccessoryGlyph : public View {
  public:
    // The frame size set here is what layoutSubviews centres and right-aligns, so each glyph needs
    // its size from the start. Taps pass through to the cell because interaction is off.
    explicit AccessoryGlyph(TableViewCellAccessoryType type) : type_(type) {
        setBackgroundColor(gfx::Color::clearColor());
        setUserInteractionEnabled(false);
        setOpaque(false);
        if (type == TableViewCellAccessoryType::Checkmark)
            setFrame({0, 0, 14, 11});
        else
            setFrame({0, 0, 8, 13});
    }

    // The three-point line is kept one point inside the bounds so the 2-point stroke is not
    // clipped. For a 14x11 check mark it runs (1, 5.5) to (5.32, 10) to (13, 1).
    void drawRect(gfx::Context& ctx, const gfx::Rect&) override {
        gfx::Rect b = bounds();
        ctx.setLineWidth(2);
        ctx.beginPath();
        if (type_ == TableViewCellAccessoryType::Checkmark) {
            ctx.setStrokeColor(tintColor());
            ctx.moveTo({b.minX() + 1, b.midY()});
            ctx.lineTo({b.minX() + b.width() * 0.38f, b.maxY() - 1});
            ctx.lineTo({b.maxX() - 1, b.minY() + 1});
        } else {
            ctx.setStrokeColor(gfx::Color::rgb255(199, 199, 204));
            ctx.moveTo({b.minX() + 1, b.minY() + 1});
            ctx.lineTo({b.maxX() - 1.5f, b.midY()});
            ctx.lineTo({b.minX() + 1, b.maxY() - 1});
        }
        ctx.strokeCurrentPath();
    }

  private:
    TableViewCellAccessoryType type_;
};

// One device pixel in points: a scale of 2 gives 0.5; a scale of zero or below gives 1.
float hairline() {
    float scale = Screen::main().scale();
    return scale > 0 ? 1 / scale : 1;
}

}  // namespace

// The separator starts hidden, so until configureSeparator shows it, layout reserves no height for
// it.
TableViewCell::TableViewCell() : View(gfx::Rect{0, 0, 320, 44}) {
    setBackgroundColor(gfx::Color::whiteColor());
    contentView_ = std::make_shared<View>(bounds());
    contentView_->setBackgroundColor(gfx::Color::clearColor());
    addSubview(contentView_);
    separator_ = std::make_shared<View>();
    separator_->setBackgroundColor(gfx::Color::rgb255(200, 199, 204));
    separator_->setUserInteractionEnabled(false);
    separator_->setHidden(true);
    addSubview(separator_);
}

TableViewCell::~TableViewCell() = default;

// Only records the style; labels made before this call keep the fonts chosen for the earlier
// style, so set the style before asking for parts.
void TableViewCell::initWithStyle_reuseIdentifier(TableViewCellStyle style,
                                                  std::string reuseIdentifier) {
    style_ = style;
    reuseIdentifier_ = std::move(reuseIdentifier);
    setNeedsLayout();
}

// The cell is owned by a shared_ptr because its control actions capture it through
// shared_from_this.
std::shared_ptr<TableViewCell> TableViewCell::create(TableViewCellStyle style,
                                                     std::string reuseIdentifier) {
    auto cell = std::make_shared<TableViewCell>();
    cell->initWithStyle_reuseIdentifier(style, std::move(reuseIdentifier));
    return cell;
}

// Clears the confirmation button and the selection look so a dequeued cell does not carry the
// previous row's state; label content stays. The highlight update runs only when something was on.
void TableViewCell::prepareForReuse() {
    hideDeleteConfirmation();
    if (highlighted_ || selected_) {
        highlighted_ = false;
        selected_ = false;
        updateHighlightState();
    }
}

// Returns nullptr when the cell is not directly inside a TableView; the tap handlers then do
// nothing.
TableView* TableViewCell::tableView() const {
    auto parent = superview();
    return dynamic_cast<TableView*>(parent.get());
}

// ---- Parts -------------------------------------------------------------------------------

std::shared_ptr<Label> TableViewCell::textLabel() {
    // Made once; Value2 gets a small bold right-aligned column label, the other styles an 18-point
    // label. The white highlighted colour is what updateHighlightState shows in the Blue selection
    // style.
    if (!textLabel_) {
        textLabel_ = std::make_shared<Label>();
        textLabel_->setBackgroundColor(gfx::Color::clearColor());
        textLabel_->setHighlightedTextColor(gfx::Color::whiteColor());
        if (style_ == TableViewCellStyle::Value2) {
            textLabel_->setFont(gfx::Font::boldSystemFont(12));
            textLabel_->setTextColor(systemBlue());
            textLabel_->setTextAlignment(gfx::TextAlignment::Right);
        } else {
            textLabel_->setFont(gfx::Font::systemFont(18));
        }
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
    // A Default-style cell has no detail label; every call returns nullptr.
    if (style_ == TableViewCellStyle::Default) return nullptr;
    if (!detailLabel_) {
        detailLabel_ = std::make_shared<Label>();
        detailLabel_->setBackgroundColor(gfx::Color::clearColor());
        detailLabel_->setHighlightedTextColor(gfx::Color::whiteColor());
        switch (style_) {
            case TableViewCellStyle::Subtitle:
                detailLabel_->setFont(gfx::Font::systemFont(12));
                break;
            case TableViewCellStyle::Value1:
                detailLabel_->setFont(gfx::Font::systemFont(18));
                detailLabel_->setTextColor(detailGray());
                detailLabel_->setTextAlignment(gfx::TextAlignment::Right);
                break;
            default:
                detailLabel_->setFont(gfx::Font::systemFont(15));
                break;
        }
        contentView_->addSubview(detailLabel_);
        setNeedsLayout();
    }
    return detailLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>();
        imageView_->setBackgroundColor(gfx::Color::clearColor());
        // Index 0 keeps the image beneath the labels in the content view.
        contentView_->insertSubview_atIndex(imageView_, 0);
        setNeedsLayout();
    }
    return imageView_;
}

// Put at index 0 so it lies under the selected background and the content view.
void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        backgroundView_->setFrame(bounds());
        insertSubview_atIndex(backgroundView_, 0);
    }
    setNeedsLayout();
}

std::shared_ptr<View> TableViewCell::selectedBackgroundView() {
    // With selection style None nothing is made, and whatever was set before (possibly nullptr) is
    // returned.
    if (!selectedBackgroundView_ && selectionStyle_ != TableViewCellSelectionStyle::None) {
        selectedBackgroundView_ = std::make_shared<View>(bounds());
        selectedBackgroundView_->setBackgroundColor(
            selectionStyle_ == TableViewCellSelectionStyle::Blue ? systemBlue()
                                                                 : gfx::Color::white(217.0f / 255));
    }
    return selectedBackgroundView_;
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    // The old view is taken out only if it is shown in this cell; updateHighlightState then
    // inserts the new one if the cell is highlighted or selected.
    bool shown = selectedBackgroundView_ && selectedBackgroundView_->superview().get() == this;
    if (shown) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    updateHighlightState();
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    if (type == accessoryType_) return;
    accessoryType_ = type;
    // Dropping the cached glyph makes the next standardAccessory call build one for the new type.
    if (standardAccessory_) standardAccessory_->removeFromSuperview();
    standardAccessory_ = nullptr;
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    setNeedsLayout();
}

std::shared_ptr<View> TableViewCell::standardAccessory() {
    // While editing, the editing accessory type decides. The cache is valid because
    // setAccessoryType and setEditing_animated clear it whenever the type that matters can change.
    auto type = editing_ ? editingAccessoryType_ : accessoryType_;
    if (type == TableViewCellAccessoryType::None) return nullptr;
    if (standardAccessory_) return standardAccessory_;
    if (type == TableViewCellAccessoryType::DisclosureIndicator ||
        type == TableViewCellAccessoryType::Checkmark) {
        standardAccessory_ = std::make_shared<AccessoryGlyph>(type);
        return standardAccessory_;
    }
    // The detail buttons report their taps to the table's delegate.
    auto button = std::make_shared<Button>(gfx::Rect{0, 0, 22, 22});
    button->setTitle_forState("i", ControlState::Normal);
    button->setTitleColor_forState(systemBlue(), ControlState::Normal);
    button->titleLabel()->setFont(gfx::Font::boldSystemFont(14));
    button->layer().setCornerRadius(11);
    button->layer().setBorderWidth(1);
    button->layer().setBorderColor(systemBlue());
    // Weak, because the cell owns the button; a strong capture would keep both alive. A failed
    // lock means the cell is gone.
    std::weak_ptr<TableViewCell> weak = std::static_pointer_cast<TableViewCell>(shared_from_this());
    button->addAction(
        [weak](Control&, const Event*) {
            auto self = weak.lock();
            if (!self) return;
            if (auto* table = self->tableView()) table->accessoryTapped(*self);
        },
        ControlEvent::TouchUpInside);
    standardAccessory_ = button;
    return standardAccessory_;
}

float TableViewCell::accessoryWidth() const {
    // The const_cast lets this const method create and cache the accessory. A chevron 8 wide gives
    // 8 + 15 + 10 = 33.
    auto* self = const_cast<TableViewCell*>(this);
    auto accessory = accessoryView_ && !editing_ ? accessoryView_ : self->standardAccessory();
    if (!accessory) return 0;
    return accessory->frame().width() + kCellMargin + kAccessoryGap;
}

// ---- State -------------------------------------------------------------------------------

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
    if (style == selectionStyle_) return;
    selectionStyle_ = style;
    updateHighlightState();
}

void TableViewCell::setSelected_animated(bool selected, bool) {
    if (selected == selected_) return;
    selected_ = selected;
    updateHighlightState();
}

void TableViewCell::setHighlighted_animated(bool highlighted, bool) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    updateHighlightState();
}

void TableViewCell::updateHighlightState() {
    // Shown only when selected or highlighted and the selection style is not None.
    bool on = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    if (on) {
        if (auto background = selectedBackgroundView()) {
            background->setFrame(bounds());
            if (background->superview().get() != this)
                insertSubview_belowSubview(background, contentView_.get());
        }
    } else if (selectedBackgroundView_ && selectedBackgroundView_->superview().get() == this) {
        selectedBackgroundView_->removeFromSuperview();
    }
    // White label text is used only for the Blue style; the image highlights for any shown
    // selection.
    bool labels = on && selectionStyle_ == TableViewCellSelectionStyle::Blue;
    if (textLabel_) textLabel_->setHighlighted(labels);
    if (detailLabel_) detailLabel_->setHighlighted(labels);
    if (imageView_) imageView_->setHighlighted(on);
}

void TableViewCell::setEditing_animated(bool editing, bool) {
    if (editing == editing_) return;
    editing_ = editing;
    hideDeleteConfirmation();
    // The accessory type switches with editing, so the cached accessory is dropped and rebuilt at
    // layout.
    if (standardAccessory_) standardAccessory_->removeFromSuperview();
    standardAccessory_ = nullptr;
    if (editing_ && editingStyle_ != TableViewCellEditingStyle::None) {
        // The control's colour and sign are fixed when it is made; it is destroyed on leaving
        // editing, so the next editing session reflects the current editing style.
        if (!editingControl_) {
            editingControl_ = std::make_shared<Button>(gfx::Rect{0, 0, 22, 22});
            bool insert = editingStyle_ == TableViewCellEditingStyle::Insert;
            editingControl_->setBackgroundColor(insert ? gfx::Color::rgb255(76, 217, 100)
                                                       : gfx::Color::rgb255(255, 59, 48));
            editingControl_->layer().setCornerRadius(11);
            editingControl_->setTitle_forState(insert ? "+" : "-", ControlState::Normal);
            editingControl_->setTitleColor_forState(gfx::Color::whiteColor(), ControlState::Normal);
            std::weak_ptr<TableViewCell> weak =
                std::static_pointer_cast<TableViewCell>(shared_from_this());
            editingControl_->addAction(fnd::bindWeak(weak, &TableViewCell::editingControlTapped),
                                       ControlEvent::TouchUpInside);
        }
        addSubview(editingControl_);
    } else if (editingControl_) {
        editingControl_->removeFromSuperview();
        editingControl_ = nullptr;
    }
    setNeedsLayout();
    // Laid out at once so the control and content inset appear without waiting for the next pass.
    layoutIfNeeded();
}

void TableViewCell::editingControlTapped() {
    // A second tap on the control while the confirmation shows only hides it.
    if (showingDeleteConfirmation()) {
        hideDeleteConfirmation();
        return;
    }
    auto* table = tableView();
    if (!table) return;
    // Insert rows commit straight away; deletes first need the confirmation button, titled by the
    // table.
    if (editingStyle_ == TableViewCellEditingStyle::Insert) {
        table->commitEditing(*this, TableViewCellEditingStyle::Insert);
        return;
    }
    showDeleteConfirmation(table->deleteConfirmationTitle(*this));
}

void TableViewCell::showDeleteConfirmation(const std::string& title) {
    // Already shown: the first title stays.
    if (confirmButton_) return;
    confirmButton_ = std::make_shared<Button>();
    confirmButton_->setBackgroundColor(gfx::Color::rgb255(255, 59, 48));
    confirmButton_->setTitle_forState(title, ControlState::Normal);
    confirmButton_->setTitleColor_forState(gfx::Color::whiteColor(), ControlState::Normal);
    confirmButton_->sizeToFit();
    std::weak_ptr<TableViewCell> weak = std::static_pointer_cast<TableViewCell>(shared_from_this());
    confirmButton_->addAction(fnd::bindWeak(weak, &TableViewCell::confirmTapped),
                              ControlEvent::TouchUpInside);
    addSubview(confirmButton_);
    setNeedsLayout();
    layoutIfNeeded();
}

void TableViewCell::hideDeleteConfirmation() {
    if (!confirmButton_) return;
    confirmButton_->removeFromSuperview();
    confirmButton_ = nullptr;
    setNeedsLayout();
}

void TableViewCell::confirmTapped() {
    // Holds the cell alive while the table's commit may remove it and drop the last other
    // reference.
    auto keep = shared_from_this();
    hideDeleteConfirmation();
    if (auto* table = tableView()) table->commitEditing(*this, TableViewCellEditingStyle::Delete);
}

void TableViewCell::setIndentationLevel(int level) {
    // Negative levels count as 0.
    indentationLevel_ = std::max(0, level);
    setNeedsLayout();
}

void TableViewCell::setIndentationWidth(float width) {
    indentationWidth_ = width;
    setNeedsLayout();
}

void TableViewCell::setSeparatorInset(const gfx::EdgeInsets& inset) {
    separatorInset_ = inset;
    setNeedsLayout();
}

void TableViewCell::configureSeparator(TableViewCellSeparatorStyle style, const gfx::Color& color) {
    separator_->setHidden(style == TableViewCellSeparatorStyle::None);
    separator_->setBackgroundColor(color);
    setNeedsLayout();
}

// Leaves room on the right for the table's section index; the content, accessory and confirmation
// button all end before it.
void TableViewCell::setIndexTitleInset(float inset) {
    if (inset == indexTitleInset_) return;
    indexTitleInset_ = inset;
    setNeedsLayout();
}

// ---- Layout ------------------------------------------------------------------------------

void TableViewCell::layoutSubviews() {
    gfx::Size size = bounds().size;
    // With the separator hidden the content view gets the full height.
    float line = separator_->isHidden() ? 0 : hairline();
    if (backgroundView_) backgroundView_->setFrame(bounds());
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(bounds());

    float left = 0;
    if (editingControl_) {
        editingControl_->setFrame({8, (size.height - 22) / 2, 22, 22});
        if (indentWhileEditing_) left = kEditingInset;
    }
    float right = size.width - indexTitleInset_;
    // A custom accessory view is used only outside editing; whichever accessory is not in use is
    // taken out of the cell below.
    auto accessory = accessoryView_ && !editing_ ? accessoryView_ : standardAccessory();
    if (standardAccessory_ && standardAccessory_ != accessory)
        standardAccessory_->removeFromSuperview();
    if (accessoryView_ && accessoryView_ != accessory) accessoryView_->removeFromSuperview();
    if (accessory) {
        gfx::Size a = accessory->frame().size;
        // Right-aligned and centred: in a 320-wide cell with no index inset, an 8x13 chevron sits
        // at x 297, and the content view ends at 287.
        accessory->setFrame(
            {right - kCellMargin - a.width, (size.height - a.height) / 2, a.width, a.height});
        if (accessory->superview().get() != this) addSubview(accessory);
        right = accessory->frame().x() - kAccessoryGap;
    }
    contentView_->setFrame({left, 0, std::max(0.0f, right - left), size.height - line});
    if (confirmButton_) {
        // At least 80 wide, or the fitted title plus 30, right-aligned over the other parts, above
        // the separator.
        float width = std::max(confirmButton_->frame().width() + 30, 80.0f);
        confirmButton_->setFrame(
            {size.width - indexTitleInset_ - width, 0, width, size.height - line});
        bringSubviewToFront(confirmButton_.get());
    }
    separator_->setFrame({separatorInset_.left, size.height - line,
                          std::max(0.0f, size.width - separatorInset_.left - separatorInset_.right),
                          line});

    // The standard parts inside the content view.
    gfx::Size content = contentView_->bounds().size;
    // Margin plus indentation: level 2 at width 10 starts at 35.
    float x = kCellMargin + float(indentationLevel_) * indentationWidth_;
    if (imageView_) {
        gfx::Size image = imageView_->image() ? imageView_->image()->size() : gfx::Size{};
        image.height = std::min(image.height, content.height);
        imageView_->setFrame({x, (content.height - image.height) / 2, image.width, image.height});
        // Without an image the width is 0 and the text does not move.
        if (image.width > 0) x += image.width + kCellMargin;
    }
    float textRight = content.width - kCellMargin;
    auto height = [](const std::shared_ptr<Label>& l) {
        return l ? l->sizeThatFits({0, 0}).height : 0.0f;
    };
    switch (style_) {
        case TableViewCellStyle::Default:
            if (textLabel_)
                textLabel_->setFrame({x, 0, std::max(0.0f, textRight - x), content.height});
            break;
        case TableViewCellStyle::Subtitle: {
            float th = height(textLabel_);
            float dh = height(detailLabel_);
            // Text and detail are stacked and centred as one block.
            float top = (content.height - th - dh) / 2;
            if (textLabel_) textLabel_->setFrame({x, top, std::max(0.0f, textRight - x), th});
            if (detailLabel_)
                detailLabel_->setFrame({x, top + th, std::max(0.0f, textRight - x), dh});
            break;
        }
        case TableViewCellStyle::Value1: {
            // The detail keeps its fitted width, capped to the space left, and the text takes what
            // remains. Content 287 wide with x 15 gives textRight 272; a 60-wide detail starts at
            // 212 and the text gets 212 - 10 - 15 = 187.
            float detailLeft = textRight;
            if (detailLabel_) {
                gfx::Size d = detailLabel_->sizeThatFits({0, 0});
                d.width = std::min(d.width, std::max(0.0f, textRight - x));
                detailLeft = textRight - d.width;
                detailLabel_->setFrame(
                    {detailLeft, (content.height - d.height) / 2, d.width, d.height});
            }
            if (textLabel_) {
                float th = height(textLabel_);
                float width = std::max(0.0f, detailLeft - kAccessoryGap - x);
                textLabel_->setFrame({x, (content.height - th) / 2, width, th});
            }
            break;
        }
        case TableViewCellStyle::Value2: {
            if (textLabel_) {
                float th = height(textLabel_);
                textLabel_->setFrame({x, (content.height - th) / 2, kValue2Column, th});
            }
            // With x at 15 the detail starts at 88.
            float dx = x + kValue2Column + 6;
            if (detailLabel_) {
                float dh = height(detailLabel_);
                detailLabel_->setFrame(
                    {dx, (content.height - dh) / 2, std::max(0.0f, textRight - dx), dh});
            }
            break;
        }
    }
}

}  // namespace ui
