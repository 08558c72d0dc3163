/*
 * Lists every file below the system sounds folder in a plain table and plays one when its row is
 * tapped. viewDidLoad collects the paths once through soundFilesBelow into audioFileList_. The
 * data source and delegate methods then read that list by row, and it is not refreshed afterwards.
 * The walk sorts each folder's entries by path and descends into a sub-folder at its place in that
 * order.
 */
#include "sections/mine/settings/SoundListViewController.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "fnd/log.h"
#include "media/system_sound.h"
#include "ui/label.h"
#include "ui/screen.h"
#include "ui/view.h"

namespace zorvan {

namespace fs = std::filesystem;

namespace {

// Entries are gathered before any recursion. A read error stops the listing of this folder but
// keeps what was read so far. Sorting fixes the order: for a folder holding b.caf, a/ and c.caf,
// the files of a come first, then b.caf, then c.caf.
void walk(const fs::path& folder, std::vector<std::string>& files) {
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        entries.push_back(*it);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path() < b.path(); });
    for (const auto& entry : entries) {
        std::error_code sec;
        const bool isFolder = entry.is_directory(sec);  // follows links, as a question would
        // An entry whose type cannot be read is left out.
        if (sec) continue;
        if (!isFolder) {
            files.push_back(entry.path().string());
        } else if (!entry.is_symlink(sec) && !sec) {
            walk(entry.path(), files);
        }
    }
}

}  // namespace

// The view also holds the table, so the table's data source and delegate are cleared to stop it
// calling back into this controller.
SoundListViewController::~SoundListViewController() {
    if (tableView_) {
        tableView_->setDataSource({});
        tableView_->setDelegate({});
    }
}

std::vector<std::string> SoundListViewController::soundFilesBelow(const std::string& folder) {
    std::vector<std::string> files;
    walk(folder, files);
    return files;
}

void SoundListViewController::loadView() {
    setView(fnd::make<ui::View>(ui::Screen::main().bounds()));
}

void SoundListViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    audioFileList_ = soundFilesBelow(media::SystemSound::systemSoundsFolder());
    tableView_ = fnd::make<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
    tableView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth |
                                    ui::AutoresizingMask::FlexibleHeight);
    tableView_->setDataSource(self<SoundListViewController>());
    tableView_->setDelegate(self<SoundListViewController>());
    view()->addSubview(tableView_);
}

int SoundListViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return int(audioFileList_.size());
}

std::shared_ptr<ui::TableViewCell> SoundListViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellId);
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellId);
    // Rows outside the list keep whatever text the reused cell had. Only the file name is shown,
    // not its folder.
    if (path.row >= 0 && path.row < int(audioFileList_.size()))
        cell->textLabel()->setText(fs::path(audioFileList_[std::size_t(path.row)]).filename());
    return cell;
}

void SoundListViewController::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                                const ui::IndexPath& path) {
    if (path.row < 0 || path.row >= int(audioFileList_.size())) return;
    const std::string& file = audioFileList_[std::size_t(path.row)];
    // The sound object is made from the full path on every tap.
    media::SystemSound::play(media::SystemSound::createWithFile(file));
    fnd::log::info("File url: %@", "file://" + file);
}

}  // namespace zorvan
