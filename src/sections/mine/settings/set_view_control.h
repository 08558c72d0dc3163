#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/table_view.h"
#include "ui/view_controller.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace zorvan {

// The older cache page, kept though no screen opens it: the same two caches and sizes as
// my_set_view_control on a white page with a bar of its own, and a row tap empties the row's
// cache at once, without asking. Its back button dismisses it as a presented screen. The
// measuring and emptying run as on the newer page and keep it alive until their result has
// reached the main queue. Main thread.
class set_view_control : public ui::ViewController,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate {
  public:
    ~set_view_control() override;
    // Fills the folders, titles and sizes and starts measuring.
    void init();
    void viewDidLoad() override;

    // Main thread: takes the measured sizes by position and reloads.
    void over_check(const std::vector<double>& sizes);
    // The back button: dismisses the page.
    void xx_action();

    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;

    const std::vector<std::string>& cache_array() const { return cache_array_; }
    const std::vector<double>& size_array() const { return size_array_; }
    const std::shared_ptr<ui::TableView>& set_tbl_view() const { return set_tbl_view_; }
    const std::shared_ptr<ui::ImageView>& topBar() const { return top_bar_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return title_label_; }
    const std::shared_ptr<ui::Button>& backButton() const { return back_button_; }

  private:
    std::vector<std::string> cache_array_;
    std::vector<std::string> title_array_;
    std::vector<double> size_array_;
    std::shared_ptr<ui::TableView> set_tbl_view_;
    std::shared_ptr<ui::ImageView> top_bar_;
    std::shared_ptr<ui::Label> title_label_;
    std::shared_ptr<ui::Button> back_button_;
};

}  // namespace zorvan
