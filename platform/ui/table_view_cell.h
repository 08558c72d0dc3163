#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/view.h"

namespace ui {

class Label;
class ImageView;
class Button;
class TableView;

// Numbered as on the phone platform.
enum class TableViewCellStyle { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
enum class TableViewCellSelectionStyle { None = 0, Blue = 1, Gray = 2, Default = 3 };
enum class TableViewCellAccessoryType {
    None = 0,
    DisclosureIndicator = 1,
    DetailDisclosureButton = 2,
    Checkmark = 3,
    DetailButton = 4,
};
enum class TableViewCellEditingStyle { None = 0, Delete = 1, Insert = 2 };
enum class TableViewCellSeparatorStyle { None = 0, SingleLine = 1, SingleLineEtched = 2 };

// One row of a table. Its content lives in contentView (inset from the right by the
// accessory and from the left while editing); the standard parts — text label, detail label
// and image view — are made on first use and placed by the style:
//   Default   picture, then the text;          Subtitle  picture, text over a smaller detail;
//   Value1    text on the left, grey detail right-aligned;
//   Value2    small blue text right-aligned in a narrow column, then the detail.
// While selected or highlighted (with a selection style other than None) the selected
// background shows behind the content and the labels draw highlighted.
//
// Two-phase creation, so a subclass can build its content after the base's:
//   auto cell = fnd::make<MyCell>(); cell->initWithStyle_reuseIdentifier(style, "id");
class TableViewCell : public View {
  public:
    TableViewCell();
    ~TableViewCell() override;

    virtual void initWithStyle_reuseIdentifier(TableViewCellStyle style,
                                               std::string reuseIdentifier);
    static std::shared_ptr<TableViewCell> create(TableViewCellStyle style,
                                                 std::string reuseIdentifier);

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    TableViewCellStyle cellStyle() const { return style_; }
    // Called by the table when it hands the cell out again for another row; the content
    // the data source set stays until it sets it anew.
    virtual void prepareForReuse();

    const std::shared_ptr<View>& contentView() const { return contentView_; }
    std::shared_ptr<Label> textLabel();
    // nullptr in the Default style.
    std::shared_ptr<Label> detailTextLabel();
    std::shared_ptr<ImageView> imageView();

    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    // A plain coloured view is made on first use for the styles that show one.
    std::shared_ptr<View> selectedBackgroundView();
    void setSelectedBackgroundView(std::shared_ptr<View> view);

    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type);
    // Replaces the standard accessory when set.
    const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> view);
    TableViewCellAccessoryType editingAccessoryType() const { return editingAccessoryType_; }
    void setEditingAccessoryType(TableViewCellAccessoryType type) {
        editingAccessoryType_ = type;
        setNeedsDisplay();
    }

    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected) { setSelected_animated(selected, false); }
    virtual void setSelected_animated(bool selected, bool animated);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { setHighlighted_animated(highlighted, false); }
    virtual void setHighlighted_animated(bool highlighted, bool animated);

    bool isEditing() const { return editing_; }
    void setEditing(bool editing) { setEditing_animated(editing, false); }
    virtual void setEditing_animated(bool editing, bool animated);
    TableViewCellEditingStyle editingStyle() const { return editingStyle_; }
    bool showsReorderControl() const { return showsReorderControl_; }
    void setShowsReorderControl(bool shows) {
        showsReorderControl_ = shows;
        setNeedsDisplay();
    }
    // The delete button shown after the editing control or a swipe was used.
    bool showingDeleteConfirmation() const { return confirmButton_ != nullptr; }

    int indentationLevel() const { return indentationLevel_; }
    void setIndentationLevel(int level);
    float indentationWidth() const { return indentationWidth_; }
    void setIndentationWidth(float width);
    bool shouldIndentWhileEditing() const { return indentWhileEditing_; }
    void setShouldIndentWhileEditing(bool indent) {
        indentWhileEditing_ = indent;
        setNeedsDisplay();
    }

    // The separator line along the bottom edge, set up by the table.
    const gfx::EdgeInsets& separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const gfx::EdgeInsets& inset);

    // The table the cell is in (nullptr when not in one).
    TableView* tableView() const;

  protected:
    void layoutSubviews() override;
    // Width the accessory takes at the right (0 without one).
    float accessoryWidth() const;

  private:
    friend class TableView;

    void updateHighlightState();
    void configureSeparator(TableViewCellSeparatorStyle style, const gfx::Color& color);
    void setEditingStyle(TableViewCellEditingStyle style) {
        editingStyle_ = style;
        setNeedsDisplay();
    }
    void setIndexTitleInset(float inset);
    void showDeleteConfirmation(const std::string& title);
    void hideDeleteConfirmation();
    void editingControlTapped();
    void confirmTapped();
    std::shared_ptr<View> standardAccessory();

    std::string reuseIdentifier_;
    TableViewCellStyle style_ = TableViewCellStyle::Default;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    TableViewCellAccessoryType editingAccessoryType_ = TableViewCellAccessoryType::None;
    std::shared_ptr<View> accessoryView_;
    std::shared_ptr<View> standardAccessory_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Blue;
    bool selected_ = false;
    bool highlighted_ = false;
    bool editing_ = false;
    TableViewCellEditingStyle editingStyle_ = TableViewCellEditingStyle::Delete;
    bool showsReorderControl_ = false;
    int indentationLevel_ = 0;
    float indentationWidth_ = 10;
    bool indentWhileEditing_ = true;
    gfx::EdgeInsets separatorInset_{0, 15, 0, 0};
    float indexTitleInset_ = 0;
    std::shared_ptr<View> separator_;
    std::shared_ptr<Button> editingControl_;
    std::shared_ptr<Button> confirmButton_;
};

}  // namespace ui
