/*
 * Runs the settings page that lists the chat and web image caches with their sizes and clears one
 * on confirmation. init fills three parallel arrays (folders, titles, sizes, one index per row)
 * and starts a background measure. over_check then copies the sizes in and reloads the table. A
 * tap stores the row in cache_idx_ and raises an alert, and confirming runs
 * cache_folder_work::clear on that folder and zeroes its size. Both the size count and the
 * clearing leave files ending in mp3 alone, so a cleared folder reads 0 even if such files remain.
 */
#include "sections/mine/settings/my_set_view_control.h"

#include <filesystem>
#include <system_error>

#include "fnd/dispatch.h"
#include "fnd/format.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"
#include "kit/create_active_factory.h"
#include "sections/mine/settings/cache_folder_work.h"
#include "ui/application.h"
#include "ui/label.h"
#include "ui/screen.h"

namespace zorvan {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCacheCellId = "set_data_src";

// Any name ending in the letters mp3 counts; there is no check for a dot.
bool isVoiceFile(const fs::path& path) {
    return fnd::str::hasSuffix(path.string(), "mp3");
}

// Bytes of the files below the folder; links are not followed and count nothing.
std::uintmax_t folderBytes(const fs::path& folder) {
    std::uintmax_t total = 0;
    std::error_code ec;
    // Folders that deny permission are skipped instead of ending the walk, and links to
    // directories are not descended into.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code sec;
        const auto status = it->symlink_status(sec);
        // symlink_status does not follow links, so a link is never a regular file here.
        if (sec || !fs::is_regular_file(status) || isVoiceFile(it->path())) continue;
        const auto size = it->file_size(sec);
        // A file whose size cannot be read adds nothing.
        if (!sec) total += size;
    }
    return total;
}

}  // namespace

void my_set_cell::setSelected_animated(bool, bool animated) {
    // The selected state passed in is dropped, so a row never stays highlighted.
    ui::TableViewCell::setSelected_animated(false, animated);
}

my_set_view_control::~my_set_view_control() {
    if (set_tbl_view_) {
        set_tbl_view_->setDataSource({});
        set_tbl_view_->setDelegate({});
    }
}

void my_set_view_control::init() {
    // The three arrays are indexed together. The row count comes from cache_array_, so titles and
    // sizes must match its length.
    cache_array_ = {fnd::Sandbox::documentsPath(kChatCacheDir),
                    fnd::Sandbox::documentsPath(kWebCacheDir)};
    title_array_ = {"消除聊天图片缓存", "消除网页图片缓存"};
    size_array_ = {0, 0};
    // view() is called for its effect, ahead of the size check, and its result is dropped.
    view();
    startSizeCheck();
}

void my_set_view_control::viewDidLoad() {
    my_set_base_view_ctl::viewDidLoad();
    ui::Application::shared().setStatusBarHidden(false);
    // The table starts at the bar's bottom and takes the rest of the height.
    const float barBottom = addTopBar("设置");
    set_tbl_view_ = fnd::make<ui::TableView>(gfx::Rect{0, barBottom, view()->bounds().size.width,
                                                       view()->bounds().size.height - barBottom},
                                             ui::TableViewStyle::Plain);
    set_tbl_view_->setBackgroundColor(gfx::Color::clearColor());
    set_tbl_view_->setSeparatorColor(gfx::Color::clearColor());
    set_tbl_view_->setDataSource(
        std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this()));
    set_tbl_view_->setDelegate(
        std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
    view()->addSubview(set_tbl_view_);
}

std::vector<double> my_set_view_control::fileSizeForDir(const std::vector<std::string>& folders) {
    std::vector<double> sizes;
    sizes.reserve(folders.size());
    for (const auto& folder : folders)
        sizes.push_back(double(folderBytes(folder)) / 1000000.0);
    return sizes;
}

void my_set_view_control::remove_info_dir(const std::string& folder) {
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        entries.push_back(*it);
    for (const auto& entry : entries) {
        std::error_code sec;
        const auto status = entry.symlink_status(sec);
        if (sec) continue;
        // Sub-folders are emptied but not removed themselves. A link is not a directory under
        // symlink_status, so the link itself is removed and its target is left alone.
        if (fs::is_directory(status)) {
            remove_info_dir(entry.path().string());
        } else if (!isVoiceFile(entry.path())) {
            fs::remove(entry.path(), sec);  // a failed removal is passed over
        }
    }
}

void my_set_view_control::startSizeCheck() {
    cache_folder_work::measure(cache_array_,
                               [page = self<my_set_view_control>()](std::vector<double> sizes) {
                                   page->over_check(sizes);
                               });
}

void my_set_view_control::over_check(const std::vector<double>& sizes) {
    // Only as many sizes are copied as both vectors have.
    for (std::size_t i = 0; i < sizes.size() && i < size_array_.size(); ++i)
        size_array_[i] = sizes[i];
    // The table may not exist yet; the stored sizes are then read whenever the table later asks
    // for cells.
    if (set_tbl_view_) set_tbl_view_->reloadData();
}

int my_set_view_control::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return int(cache_array_.size());
}

std::optional<float> my_set_view_control::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                            const ui::IndexPath&) {
    return design_units(90);
}

std::shared_ptr<ui::TableViewCell> my_set_view_control::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCell<my_set_cell>(kCacheCellId);
    if (!cell) {
        cell = fnd::make<my_set_cell>();
        cell->initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Value1, kCacheCellId);
        auto line =
            fnd::make<ui::View>(gfx::Rect{0, design_units(89), design_units(640), design_units(1)});
        line->setBackgroundColor(gfx::Color::rgb255(236, 236, 236));
        cell->contentView()->addSubview(line);
    }
    const std::size_t row = std::size_t(path.row);
    if (row < title_array_.size()) {
        cell->textLabel()->setText(title_array_[row]);
        // Two decimals are shown; a size of 0, for example, shows as 0.00MB.
        cell->detailTextLabel()->setText(fnd::format("%.2fMB", size_array_[row]));
    }
    cell->setBackgroundColor(gfx::Color::whiteColor());
    cell->contentView()->setBackgroundColor(gfx::Color::whiteColor());
    return cell;
}

void my_set_view_control::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                            const ui::IndexPath& path) {
    if (path.row < 0 || path.row >= int(cache_array_.size())) return;
    // The row is kept for alertView_clickedButtonAtIndex, which has no row of its own.
    cache_idx_ = path.row;
    const bool chat = path.row == 0;
    create_active_factory::create_alertview_with_title_with_message_with_delegate_with_tag(
        "提示", chat ? "聊天缓存清理后将不可恢复，确定清除所有缓存？" : "确定清除所有页面缓存？",
        std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this()),
        chat ? kChatAlertTag : kWebAlertTag);
}

void my_set_view_control::alertView_clickedButtonAtIndex(ui::AlertView&, int index) {
    // Only button index 0 starts the clear.
    if (index == 0) clearConfirmed();
}

void my_set_view_control::clearConfirmed() {
    // The index is copied so the callback zeroes the row that was cleared, even if cache_idx_
    // changes before it runs.
    const int idx = cache_idx_;
    cache_folder_work::clear(cache_array_[std::size_t(idx)],
                             [page = self<my_set_view_control>(), idx] {
                                 // The size is set to 0 rather than measured again.
                                 page->size_array_[std::size_t(idx)] = 0;
                                 if (page->set_tbl_view_) page->set_tbl_view_->reloadData();
                             });
}

}  // namespace zorvan
