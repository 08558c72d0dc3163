/*
 * Lays out and feeds the chat bubble table. On every reload it asks `bubbleDataSource` for each
 * row's data, measures each row once into a layout record keyed by row number, and serves row
 * counts, heights and cells from those records. Cells get their record together with this table as
 * their delegate, and their taps pass through to `bubble_delegate`. Each newly made cell is added
 * to a list that is republished to the network session as weak upload listeners. A pull past the
 * top sets `scroll_`, so the reload that follows keeps the old rows in place.
 */
#include "sections/chat/Quillan.h"

#include <algorithm>
#include <cassert>

#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"
#include "fnd/thread_check.h"
#include "gfx/font.h"
#include "gfx/text_measurer.h"
#include "kit/GRLabelTool.h"
#include "kit/create_active_factory.h"
#include "sections/chat/QuillanCell.h"
#include "sections/chat/bubble_face_cache.h"
#include "service/net_work_fun.h"

namespace zorvan {

namespace {

// Head picture files are named by the bare user id; only ids of digits name a file.
bool isHeadFileId(const std::string& id) {
    // The 32-character cap and the digits-only rule keep any other id from forming a documents
    // path.
    return !id.empty() && id.size() <= 32 &&
           std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Lays out a card bubble: the top text and the amount are measured at a width of 320 units inside
// a 380-unit card, then the title bar and the card height follow from the style. The card's y
// starts 20 units below whatever the record already holds, for example a time band.
void layoutCard(NSBubbleDataInternal& record, const NSBubbleData& data, float tableWidth) {
    const float cardWidth = design_units(380);
    const float w = design_units(320);
    const bool style1 = data.card_style == "1";
    gfx::Font topFont = gfx::Font::systemFont(design_units(style1 ? 28 : 32));
    gfx::Size top = GRLabelTool::contentSizeWithLabelSize_text_font_numberOfLines_alignment(
        {w, 2000}, data.card_text1, topFont, 0, gfx::TextAlignment::Center);
    gfx::Size money = GRLabelTool::contentSizeWithLabelSize_text_font_numberOfLines_alignment(
        {w, 2000}, data.card_text2, gfx::Font::systemFont(design_units(72)), 0,
        gfx::TextAlignment::Center);
    record.cardTopFrame = {design_units(30), design_units(30), w, top.height};
    record.cardMoneyFrame = {design_units(30), design_units(30) + design_units(40) + top.height, w,
                             money.height};
    // Without the amount (styles other than "1") the bar sits right under the top text.
    float barY = style1 ? money.height + top.height + design_units(30) + design_units(80)
                        : top.height + design_units(60);
    record.cardTitleFrame = {0, barY, cardWidth, design_units(70)};
    // Style "1" gives top + amount + 180 units, and the other styles give top + 130; the row then
    // grows by the card height plus 80.
    float cardHeight =
        style1 ? money.height + top.height + design_units(70) + design_units(30) + design_units(80)
               : top.height + design_units(70) + design_units(60);
    // Their cards start 130 units from the left, and own cards end 130 units from the right edge.
    float x = data.type == NSBubbleData::kTheirs ? design_units(130)
                                                 : tableWidth - design_units(130) - cardWidth;
    record.cardFrame = {x, record.height + design_units(20), cardWidth, cardHeight};
    record.height += cardHeight + design_units(60) + design_units(20);
}

}  // namespace

Quillan::Quillan() = default;

Quillan::Quillan(const gfx::Rect& frame, ui::TableViewStyle style) : ui::TableView(frame, style) {}

// A table built through the default constructor never ran `initializator`, so it never published a
// list and has none to clear.
Quillan::~Quillan() {
    // The session must not offer progress to a gone table's cells; a newer table's list stays.
    if (!initialised_) return;
    auto session = net_work_fun::net_fun_instance();
    auto listeners = session->_up_load_array();
    // The session's list counts as this table's only when it matches `upload_array_` pointer by
    // pointer, in the same order. A listener that has already expired compares as null and makes
    // the lists differ.
    bool ours = listeners.size() == upload_array_.size();
    for (std::size_t i = 0; ours && i < listeners.size(); ++i)
        ours =
            listeners[i].lock().get() == static_cast<chat_upload_listener*>(upload_array_[i].get());
    if (ours) session->set_up_load_array({});
}

std::shared_ptr<Quillan> Quillan::create(const gfx::Rect& frame, const std::string& sendId,
                                         const std::string& recId) {
    auto table = fnd::make<Quillan>(frame, ui::TableViewStyle::Plain);
    table->send_.id = sendId;
    table->rec_.id = recId;
    // Setup runs after `make`, so the `self<Quillan>()` calls inside it have an owner.
    table->initializator();
    return table;
}

void Quillan::initializator() {
    assert(style() == ui::TableViewStyle::Plain && "the bubble table is a plain table");
    initialised_ = true;
    // An empty list is published at once, which replaces whatever listeners an earlier table left
    // in the session.
    upload_array_.clear();
    publishListeners();
    // The first reload positions the content offset.
    scroll_ = true;
    setBackgroundColor(gfx::Color::clearColor());
    setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    setAllowsSelection(false);
    loadHead(send_);
    loadHead(rec_);
    setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self<Quillan>()));
    setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self<Quillan>()));
}

void Quillan::loadHead(HeadPicture& head) {
    if (isHeadFileId(head.id)) {
        std::string path = fnd::Sandbox::documentsPath(head.id);
        if (fnd::file::exists(path)) {
            if (auto picture = gfx::Image::fromFile(path)) {
                // `fromFile` stops later icon requests from reading the file again.
                head.image = picture;
                head.fromFile = true;
                return;
            }
        }
    }
    // An image already set is kept, so a failed reload does not replace it with the default.
    if (!head.image) head.image = gfx::Image::named("head_icon.png");
}

gfx::ImagePtr Quillan::send_icon_image() {
    // Until the file has been found, each request tries again; this is how a head picture saved
    // later gets picked up.
    if (!send_.fromFile) loadHead(send_);
    return send_.image;
}

gfx::ImagePtr Quillan::rec_icon_image() {
    if (!rec_.fromFile) loadHead(rec_);
    return rec_.image;
}

void Quillan::publishListeners() {
    // The session gets weak pointers only, so it never keeps a cell alive; the cells are owned
    // through `upload_array_`.
    std::vector<std::weak_ptr<chat_upload_listener>> listeners;
    listeners.reserve(upload_array_.size());
    for (const auto& cell : upload_array_)
        listeners.push_back(std::static_pointer_cast<chat_upload_listener>(cell));
    net_work_fun::net_fun_instance()->set_up_load_array(std::move(listeners));
}

std::shared_ptr<NSBubbleDataInternal> Quillan::measure(const std::shared_ptr<NSBubbleData>& data,
                                                       float tableWidth) {
    auto record = fnd::make<NSBubbleDataInternal>();
    // A null row becomes an empty bubble, so every record has data. The empty bubble's text " " is
    // then measured as text.
    record->data = data ? data : fnd::make<NSBubbleData>();
    NSBubbleData& d = *record->data;
    // A date counts only when it is longer than 2 UTF-16 units; it adds an 80-unit time band.
    if (d.date && fnd::str::length16(*d.date) > 2) {
        record->header = d.date;
        record->height += design_units(80);
    }
    // The kind is chosen in a fixed order: a picture (address of at least 6 units) takes 220
    // units, a voice message takes 100, then a card, then text.
    if (fnd::str::length16(d.img_url) >= 6) {
        record->height += design_units(220);
    } else if (!d.mp3_url.empty()) {
        record->height += design_units(100);
    } else if (d.mesg_type == "card") {
        layoutCard(*record, d, tableWidth);
    } else if (!d.text.empty()) {
        // The record keeps the text as shown from now on.
        d.text = bubble_face_cache::face_form(d.text);
        gfx::Size size = gfx::TextMeasurer::current()->sizeOf(
            d.text, gfx::Font::systemFont(design_units(32)), gfx::Size(design_units(368), 10000));
        record->labelSize = size;
        // The text is wrapped at 368 units, and the bubble adds 72 units of padding to the
        // measured height.
        record->height += size.height + design_units(72);
    }
    return record;
}

void Quillan::reloadData() {
    FND_ASSERT_MAIN_THREAD();
    // The records are rebuilt from nothing on each reload, so rows removed from the source
    // disappear.
    bubbleDictionary_.clear();
    float total = 0;
    if (auto source = bubbleDataSource.lock()) {
        int rows = source->rowsForBubbleTable(*this);
        const float width = bounds().width();
        for (int i = 0; i < rows; ++i) {
            auto record = measure(source->bubbleTableView_dataForRow(*this, i), width);
            total += record->height;
            bubbleDictionary_[i] = std::move(record);
        }
    }
    if (scroll_) {
        // Rows added on top push the old ones down by the growth; the offset follows so that
        // what was on screen stays there. The offset stays within the new content.
        float y = total - contentSize().height;
        float bottom = std::max(0.0f, total - bounds().height());
        setContentSize({bounds().width(), total});
        setContentOffset({contentOffset().x, std::clamp(y, 0.0f, bottom)});
    }
    // Later reloads, for example after a new message, leave the offset to the platform table.
    scroll_ = false;
    ui::TableView::reloadData();
}

void Quillan::refresh_tbl() {
    // The weak binding skips the reload if the table is gone by then.
    fnd::dispatch::after(0.1, fnd::bindWeak(weakSelf<Quillan>(), &Quillan::reloadData));
}

int Quillan::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(bubbleDictionary_.size());
}

std::optional<float> Quillan::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                const ui::IndexPath& path) {
    auto it = bubbleDictionary_.find(path.row);
    // A row with no record gets zero height.
    return it == bubbleDictionary_.end() ? 0.0f : it->second->height;
}

std::shared_ptr<ui::TableViewCell> Quillan::tableView_cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& path) {
    auto cell = dequeueReusableCell<QuillanCell>(kCellIdentifier);
    if (!cell) {
        cell = QuillanCell::create(kCellIdentifier);
        // A cell made anew joins the listener list, and the whole list is republished, so the
        // session sees every live cell of this table.
        upload_array_.push_back(cell);
        publishListeners();
    }
    cell->cell_delegate = std::static_pointer_cast<bubble_cell_delegate>(self<Quillan>());
    cell->icon_delegate = std::static_pointer_cast<bubble_send_rec_icon_delegate>(self<Quillan>());
    cell->setBackgroundColor(gfx::Color::clearColor());
    auto it = bubbleDictionary_.find(path.row);
    auto record = it == bubbleDictionary_.end() ? nullptr : it->second;
    // Laid out once, at the width and height it is shown with.
    if (record) {
        gfx::Rect frame = cell->frame();
        // The frame is set only on a change, because the cell's `setFrame` redoes its layout when
        // the size differs.
        if (frame.width() != bounds().width() || frame.height() != record->height)
            cell->setFrame({frame.x(), frame.y(), bounds().width(), record->height});
    }
    cell->setDataInternal(record);
    return cell;
}

void Quillan::scrollViewDidEndDragging_willDecelerate(ui::ScrollView&, bool) {
    // The pull is measured past the minimum offset, so insets do not change how far the user must
    // drag.
    if (contentOffset().y < minimumContentOffset().y - kPullDistance) {
        // This is set before the delegate is asked, so the reload that adds the older rows keeps
        // the visible ones in place.
        scroll_ = true;
        if (auto d = bubble_delegate.lock()) d->show_more_info();
    }
}

void Quillan::select_mp3_path_withAnimation_with_key(
    const std::string& path, const std::shared_ptr<ui::ImageView>& animation,
    const std::string& key) {
    // Each forwarder does nothing once the delegate is gone.
    if (auto d = bubble_delegate.lock())
        d->play_mp3_with_path_withAnimation_with_key(path, animation, key);
}

void Quillan::select_img_path(const std::string& bigPicture) {
    if (auto d = bubble_delegate.lock()) d->show_img_with_path(bigPicture);
}

void Quillan::select_web_with_url(const std::string& url) {
    if (auto d = bubble_delegate.lock()) d->select_web_with_url(url);
}

void Quillan::select_header_with_mine() {
    if (auto d = bubble_delegate.lock()) d->select_header_with_mine();
}

void Quillan::select_header_with_else() {
    if (auto d = bubble_delegate.lock()) d->select_header_with_else();
}

}  // namespace zorvan
