#pragma once

#include <memory>
#include <string>

#include "sections/card/DateFriendsListData.h"
#include "ui/table_view.h"
#include "ui/table_view_data_source.h"
#include "ui/table_view_delegate.h"
#include "ui/view.h"

namespace ui {
class Label;
}

namespace zorvan {

class DateFriendsIcon;
class DateFriendsListView;

// Receives a tap on a head with that person's user id as the service gave it.
class DateFriendsListDelegate {
  public:
    virtual ~DateFriendsListDelegate() = default;
    virtual void tapDateFriendsIcon_withUserId(DateFriendsListView&, const std::string&) {}
};

// The booked-by block: a title line over a strip of round heads, five to a page, paged
// sideways (a table turned a quarter so its rows run left to right). Every finished picture
// download redraws the strip from the local files.
class DateFriendsListView : public ui::View,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate {
  public:
    static constexpr int kHeadsPerPage = 5;
    static constexpr int kFirstHeadTag = 205;

    ~DateFriendsListView() override;
    void initWithFrame_data(const gfx::Rect& frame, std::shared_ptr<DateFriendsListData> data);
    void setDelegate(std::weak_ptr<DateFriendsListDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::shared_ptr<DateFriendsListData>& data() const { return data_; }
    void refreshData(std::shared_ptr<DateFriendsListData> data);
    void tapHeadIcon(DateFriendsIcon& icon);

    // Strip and head heights of a card kind, in points.
    static float stripHeight(int type);
    static float headHeight(int type);

    const std::shared_ptr<ui::Label>& titleBarLabel() const { return titleBarLabel_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<int> numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath&) override;

  private:
    void layoutStrip();
    int userCount() const;

    std::weak_ptr<DateFriendsListDelegate> delegate_;
    std::shared_ptr<DateFriendsListData> data_;
    std::shared_ptr<ui::Label> titleBarLabel_;
    std::shared_ptr<ui::TableView> tableView_;
};

}  // namespace zorvan
