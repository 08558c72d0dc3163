// The picture and voice bubbles of QuillanCell: where their files are found, what is asked of
// the picture client, and their sizes.
#include <algorithm>
#include <cmath>

#include "fnd/file.h"
#include "fnd/log.h"
#include "fnd/notification_center.h"
#include "fnd/str.h"
#include "kit/create_active_factory.h"
#include "kit/general_fun.h"
#include "sections/chat/QuillanCell.h"
#include "service/chat/chet_info_db.h"
#include "service/local_picture.h"
#include "service/net_word_img_down_load.h"
#include "service/voice/PlayerManager.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/shape_layer.h"

namespace zorvan {

namespace {

// Converts a design measurement to points with design_units, so picture and voice heights scale
// the same way as the rest of the layout.
float units(float value) {
    return design_units(value);
}

// Asks the picture client for a file by posting a notification; the request always carries
// never_down, and carries the chat media folder as its write folder only when withFolder is true,
// which the voice resend leaves out.
void requestDownload(const std::string& url, bool withFolder) {
    nlohmann::json request = {{"data_url", url}, {"never_down", true}};
    if (withFolder) request["down_and_write_dir"] = local_picture::chat_folder();
    fnd::NotificationCenter::defaultCenter().postValue(
        net_word_img_down_load::kPictureRequestNotification, std::move(request));
}

}  // namespace

// Worked values: 1.5 s gives 1/3; 2 s gives 2 × (1/30 + 1/6) = 0.4; 5 s gives 2 × (4/30 + 1/6) =
// 0.6; 9.9 s gives about 0.93; 10 s and more give 1.
double QuillanCell::voice_width_factor(double seconds) {
    if (seconds < 2) return 1.0 / 3;
    if (seconds < 10) return 2 * ((seconds - 1) * (1.0 / 3) / 10 + 1.0 / 6);
    return 1;
}

// Returns null when no file of that local name exists, so callers can try the next place in turn.
gfx::ImagePtr QuillanCell::chatPicture(const std::string& localName) {
    if (!general_fun::_is_file_exist(localName)) return nullptr;
    return general_fun::get_img_by_key(localName);
}

std::optional<std::string> QuillanCell::ownMediaPath(const NSBubbleData& d,
                                                     const std::string& value) {
    // Only the user's own messages name a file of their own, and only as a bare name in the
    // chat media folder; a received message's path is never read.
    if (d.type != NSBubbleData::kMine || !fnd::file::isSafeName(value)) return std::nullopt;
    // The name was checked as a bare file name above, so the joined path stays inside the chat
    // media folder.
    std::string path = fnd::file::join(local_picture::chat_folder(), value);
    if (!fnd::file::exists(path)) return std::nullopt;
    return path;
}

// Copies the client's list of failed URLs and searches it from the start, so the cost grows with
// the list.
bool QuillanCell::inFailedList(const std::string& url) const {
    auto failed = net_word_img_down_load::share_instance()->fail_url_array();
    return std::find(failed.begin(), failed.end(), url) != failed.end();
}

void QuillanCell::layoutPicture(const NSBubbleDataInternal& r, const NSBubbleData& d, Anchors a) {
    const bool theirs = d.type == NSBubbleData::kTheirs;
    contentLabel_->setText("");
    bubbleImage_->setImage(nullptr);

    // Lookup order: the "s"-prefixed local name, then the plain local name, then an own message's
    // file in the media folder.
    gfx::ImagePtr picture = chatPicture(local_picture::name("s" + d.img_url));
    if (!picture) picture = chatPicture(local_picture::name(d.img_url));
    if (!picture)
        if (auto path = ownMediaPath(d, d.img_url)) picture = gfx::Image::fromFile(*path);
    // Taken before the placeholder is set, so the download step below still runs even though
    // picture is no longer null.
    const bool missing = !picture;
    if (missing) picture = gfx::Image::named("mesg_def.png");
    bubbleImage_->setImage(picture);

    // The 1 × 1 size is used only if even the placeholder fails to load; a zero height falls back
    // to a ratio of 1.
    gfx::Size size = picture ? picture->size() : gfx::Size(1, 1);
    const float ratio = size.height > 0 ? size.width / size.height : 1;
    const float h = r.height - a.y0 - units(20);
    const float w = ratio * h;
    // A partner's bubble grows right from x0; an own bubble ends at x0 and grows left. Example:
    // ratio 0.5 and h 200 give w 100, so an own bubble spans x0 − 100 to x0.
    bubbleImage_->setFrame(theirs ? gfx::Rect(a.x0, a.y0, w, h) : gfx::Rect(a.x0 - w, a.y0, w, h));
    bubbleImage_->layer().setMask(theirs ? set_else_image_path_with_size({w, h})
                                         : set_image_path_with_size({w, h}));

    auto client = net_word_img_down_load::share_instance();
    // Downloads only a missing picture whose URL starts with "http" and that the client has not
    // yet fetched; a failed URL gets a resend cover instead of a new request.
    if (missing && !client->is_had_downloaded_url(d.img_url) &&
        fnd::str::hasPrefix(d.img_url, "http")) {
        // Overlays take the bubble's new size, so a reused cell never shows an old one.
        const gfx::Rect cover(0, 0, w, h);
        if (!inFailedList(d.img_url))
            requestDownload(d.img_url, true);
        else
            general_fun::show_fun_in_img_view_with_frame_with_target_with_select(
                bubbleImage_, cover, shared_from_this(), "repost_img_url_event");
        // The progress cover goes on in both branches, over the whole bubble.
        general_fun::show_progress_in_view_with_frame_with_bg_color(bubbleImage_, cover,
                                                                    gfx::Color::white(0, 0.3f));
    }
    showSendState(d, 1);
}

void QuillanCell::layoutVoice(const NSBubbleDataInternal& r, const NSBubbleData& d, Anchors a) {
    const bool theirs = d.type == NSBubbleData::kTheirs;
    contentLabel_->setText("");
    const std::string local = local_picture::name(d.mp3_url);
    // The unplayed mark is for received voice only; one's own was heard while recording it.
    if (theirs && d.mp3_read == 0) roundImage_->setHidden(false);
    // With no slash, find_last_of gives npos and npos + 1 wraps to 0, so the whole name is kept.
    const std::string name = local.substr(local.find_last_of('/') + 1);
    const auto localPath = local_picture::path(local_picture::chat_folder(), d.mp3_url);
    const bool localExists = localPath && fnd::file::exists(*localPath);

    // Two seconds is the fallback; found records whether a real duration was read.
    double seconds = 2;
    bool found = false;
    try {
        // An mp3 file's duration is always read from the file and never kept in the database.
        if (fnd::str::hasSuffix(name, "mp3")) {
            if (localExists) {
                seconds = PlayerManager::getTimeFromFilePath(*localPath);
                found = true;
            } else if (auto own = ownMediaPath(d, d.mp3_url)) {
                seconds = PlayerManager::getTimeFromFilePath(*own);
                found = true;
            }
        } else {
            // Other names use the stored duration, −1 meaning none; otherwise the file is read
            // once and its duration stored truncated, so 3.7 s is kept as 3.
            int stored = chet_info_db::get_voice_play_time_with_voice_file_name(name);
            if (stored != -1) {
                seconds = stored;
                found = true;
            } else {
                std::optional<std::string> file =
                    localExists ? localPath : ownMediaPath(d, d.mp3_url);
                if (file) {
                    seconds = PlayerManager::getTimeFromFilePath(*file);
                    chet_info_db::insert_voice_file_name_time(name, static_cast<int>(seconds));
                    found = true;
                }
            }
        }
    } catch (const std::exception& e) {
        fnd::log::error("audio ex:%s", e.what());
    }

    // The shown time is at least 0.6 s, so 0.3 s draws as "1'". An unknown duration is sized as 2
    // s, giving a factor of 0.4.
    double shown = found ? seconds : 0;
    if (shown < 0.6) shown = 0.6;
    const double factor = voice_width_factor(found ? seconds : 2);

    const float W = frame().width();
    // Example: a cell 320 wide with factor 0.4 gives a bubble 64 wide, and 104 once the 40 points
    // for the duration text are added below.
    const float bubbleWidth = static_cast<float>(factor * W / 2);
    const float h = r.height - a.y0 - units(20);
    const gfx::Size size(bubbleWidth, h);
    if (theirs) {
        bubbleImage_->setAnimationImages(get_img_from_else_by_second(shown, size, found));
        bubbleImage_->setImage(get_image_from_else_by_second(shown, size, found));
    } else {
        bubbleImage_->setAnimationImages(get_img_from_min_by_second(shown, size, found));
        bubbleImage_->setImage(get_image_from_min_by_second(shown, size, found));
    }
    bubbleImage_->setAnimationDuration(1);
    // Repeats round the shown seconds, so a 0.6 s clip plays once and a 4.4 s clip plays four
    // times.
    int repeats = static_cast<int>(shown + 0.5);
    bubbleImage_->setAnimationRepeatCount(repeats == 0 ? 1 : repeats);
    const float full = bubbleWidth + 40;
    gfx::Rect bubble =
        theirs ? gfx::Rect(a.x0, a.y0, full, h) : gfx::Rect(a.x0 - full, a.y0, full, h);
    bubbleImage_->setFrame(bubble);
    // The unplayed mark sits 30 units outside the bubble, on the side away from the sender's head.
    roundImage_->setCenter(theirs ? gfx::Point(bubble.maxX() + units(30), bubble.midY())
                                  : gfx::Point(bubble.x() - units(30), bubble.midY()));
    // A plain rectangle mask, since the bubble outline is already drawn into the frames.
    bubbleImage_->layer().setMask(default_path_with_size(bubble.size));

    // Unlike pictures, voice is requested whenever its duration was not found, without asking
    // whether the client already downloaded it.
    if (!found && fnd::str::hasPrefix(d.mp3_url, "http")) {
        if (!inFailedList(d.mp3_url))
            requestDownload(d.mp3_url, true);
        else
            general_fun::show_fun_in_img_view_with_frame_with_target_with_select(
                bubbleImage_, {0, 0, bubble.width(), bubble.height()}, shared_from_this(),
                "repost_mp3_url_event");
        // The spinner is added to the cell rather than to the bubble, centred on a 60-unit square
        // near the bubble's right end.
        general_fun::show_progress_in_view_with_frame_with_bg_color(
            std::static_pointer_cast<ui::View>(shared_from_this()),
            {bubble.maxX() - 30, bubble.y() + (bubble.height() - units(60)) / 2, units(60),
             units(60)},
            gfx::Color::clearColor());
    }
    showSendState(d, 2);
}

// Does nothing without a record; otherwise asks for the picture again and has the delegate refresh
// the table, which lays the cell out anew.
void QuillanCell::repost_img_url_event() {
    if (!dataInternal_ || !dataInternal_->data) return;
    requestDownload(dataInternal_->data->img_url, true);
    if (auto delegate = cell_delegate.lock()) delegate->refresh_tbl();
}

void QuillanCell::repost_mp3_url_event() {
    if (!dataInternal_ || !dataInternal_->data) return;
    requestDownload(dataInternal_->data->mp3_url, false);
    if (auto delegate = cell_delegate.lock()) delegate->refresh_tbl();
}

}  // namespace zorvan
