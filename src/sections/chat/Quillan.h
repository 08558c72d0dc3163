#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sections/chat/NSBubbleDataInternal.h"
#include "sections/chat/bubble_table_protocols.h"
#include "ui/table_view.h"

namespace zorvan {

class QuillanCell;

// The table of chat bubbles of one conversation. Every reload measures all rows once into
// layout records (NSBubbleDataInternal), which the cells lay themselves out from, and keeps
// the rows on screen in place when older ones were added on top. The table is the delegate of
// its cells and forwards their taps to bubble_delegate; it hands its cells to the user session
// as upload progress listeners. Main thread only.
class Quillan : public ui::TableView,
                public ui::TableViewDataSource,
                public ui::TableViewDelegate,
                public bubble_cell_delegate,
                public bubble_send_rec_icon_delegate {
  public:
    static constexpr const char* kCellIdentifier = "tblBubbleCell";
    // A drag that ends further above the top than this asks for older messages.
    static constexpr float kPullDistance = 30;

    Quillan();
    explicit Quillan(const gfx::Rect& frame, ui::TableViewStyle style = ui::TableViewStyle::Plain);
    ~Quillan() override;

    // The chat screen's constructor: own id and partner id name the head picture files.
    static std::shared_ptr<Quillan> create(const gfx::Rect& frame, const std::string& sendId,
                                           const std::string& recId);
    // The set-up every constructor path runs once the object is owned.
    void initializator();

    std::weak_ptr<bubble_table_view_delegate> bubble_delegate;
    std::weak_ptr<QuillanDataSource> bubbleDataSource;

    // Measures every row, then reloads the platform table.
    void reloadData();
    // The layout records of the current rows by row number.
    const std::map<int, std::shared_ptr<NSBubbleDataInternal>>& bubbleDictionary() const {
        return bubbleDictionary_;
    }
    // The layout of one row in a table of that width (what reloadData does per row).
    static std::shared_ptr<NSBubbleDataInternal> measure(const std::shared_ptr<NSBubbleData>& data,
                                                         float tableWidth);
    const std::vector<std::shared_ptr<QuillanCell>>& cells() const { return upload_array_; }
    bool keepsRowsInPlace() const { return scroll_; }

    // bubble_cell_delegate
    void select_mp3_path_withAnimation_with_key(const std::string& path,
                                                const std::shared_ptr<ui::ImageView>& animation,
                                                const std::string& key) override;
    void select_img_path(const std::string& bigPicture) override;
    void select_web_with_url(const std::string& url) override;
    void select_header_with_mine() override;
    void select_header_with_else() override;
    // Reloads 0.1 seconds later on the main loop.
    void refresh_tbl() override;

    // bubble_send_rec_icon_delegate: a head picture file that appears later is picked up once.
    gfx::ImagePtr rec_icon_image() override;
    gfx::ImagePtr send_icon_image() override;

    // ui::TableViewDataSource / ui::TableViewDelegate
    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView&, const ui::IndexPath& path) override;
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath& path) override;
    void scrollViewDidEndDragging_willDecelerate(ui::ScrollView&, bool decelerate) override;

  private:
    struct HeadPicture {
        std::string id;
        gfx::ImagePtr image;
        bool fromFile = false;
    };
    static void loadHead(HeadPicture& head);
    void publishListeners();

    std::map<int, std::shared_ptr<NSBubbleDataInternal>> bubbleDictionary_;
    HeadPicture send_;
    HeadPicture rec_;
    bool scroll_ = true;
    bool initialised_ = false;
    std::vector<std::shared_ptr<QuillanCell>> upload_array_;
};

}  // namespace zorvan
