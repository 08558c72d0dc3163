/*
 * Builds the picker's screens inside this navigation controller and routes the user's answers to
 * the picker delegate. The first time the view loads, loadView picks the root screen from the
 * source type. That root is an album list that pushes album grids, one saved-photos grid, or a
 * camera screen with the bar hidden. Each screen finds its picker as its navigation controller and
 * calls pick, cancel or takePicture on it. Button actions are bound through weak pointers to their
 * screen.
 */
#include "media/image_picker_controller.h"

#include "fnd/object.h"
#include "media/photo_library.h"
#include "ui/bar_button_item.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/navigation_item.h"
#include "ui/scroll_view.h"
#include "ui/view.h"

namespace media {

namespace {

constexpr float kRowHeight = 44;
// The grid has four columns, with a gap at each edge and between the squares.
constexpr int kColumns = 4;
constexpr float kGap = 2;

// A screen that is not inside an ImagePickerController gets nullptr here, so its buttons do
// nothing.
std::shared_ptr<ImagePickerController> pickerOf(const ui::ViewController& screen) {
    return std::dynamic_pointer_cast<ImagePickerController>(screen.navigationController());
}

void cancelPicker(const ui::ViewController& screen) {
    if (auto picker = pickerOf(screen)) picker->cancel();
}

void takePicture(const ui::ViewController& screen) {
    if (auto picker = pickerOf(screen)) picker->takePicture();
}

// Every library screen offers the picker's cancel in its bar.
void addCancelItem(ui::ViewController& screen) {
    std::weak_ptr<ui::ViewController> weak =
        std::static_pointer_cast<ui::ViewController>(screen.shared_from_this());
    // The bar item's action reaches the screen through a weak pointer, so the item does not keep
    // the screen alive.
    auto item = ui::BarButtonItem::withTitle("取消", ui::BarButtonItemStyle::Plain, weak,
                                             fnd::bindWeak(weak, &cancelPicker));
    screen.navigationItem()->setRightBarButtonItem(item);
}

std::shared_ptr<ui::Button> makeButton(const gfx::Rect& frame, std::function<void()> action) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    // The control and event are ignored, and the action fires only on touch up inside.
    button->addAction([action = std::move(action)](ui::Control&, const ui::Event*) { action(); },
                      ui::ControlEvent::TouchUpInside);
    return button;
}

// One album's pictures as a grid of thumbnails; a tap picks the picture.
class AlbumScreen : public ui::ViewController {
  public:
    explicit AlbumScreen(PhotoLibrary::Album album) : album_(std::move(album)) {
        setTitle(album_.name);
    }
    void viewDidLoad() override {
        addCancelItem(*this);
        auto view = this->view();
        view->setBackgroundColor(gfx::Color::whiteColor());
        auto scroll = std::make_shared<ui::ScrollView>(view->bounds());
        scroll->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth |
                                    ui::AutoresizingMask::FlexibleHeight);
        view->addSubview(scroll);
        // For example, a width of 320 gives (320 − 10) / 4 = 77.5, and the squares sit at x = 2,
        // 81.5, 161 and 240.5.
        const float side = (view->bounds().width() - kGap * (kColumns + 1)) / kColumns;
        std::weak_ptr<AlbumScreen> weak = std::static_pointer_cast<AlbumScreen>(shared_from_this());
        for (std::size_t i = 0; i < album_.photos.size(); ++i) {
            const float x = kGap + float(i % kColumns) * (side + kGap);
            // Photo 5 lands in column 1, row 1, which is (81.5, 81.5) with a 77.5 side.
            const float y = kGap + float(i / kColumns) * (side + kGap);
            auto button = makeButton({x, y, side, side},
                                     fnd::bindWeak(weak, &AlbumScreen::choose, album_.photos[i]));
            // The thumbnail fills its square, cut to it, as a grid of photos shows them.
            auto thumb = std::make_shared<ui::ImageView>(
                PhotoLibrary::thumbnail(album_.photos[i], int(side * 2)));
            thumb->setFrame({0, 0, side, side});
            thumb->setContentMode(ui::ContentMode::ScaleAspectFill);
            thumb->setClipsToBounds(true);
            // Interaction is off so that taps reach the button underneath.
            thumb->setUserInteractionEnabled(false);
            button->addSubview(thumb);
            // The tag is the photo's position plus one, so the first photo's button has tag 1.
            button->setTag(int(i) + 1);
            scroll->addSubview(button);
        }
        // Rows round up, so 9 photos make 3 rows. With a 77.5 side the content height is 2 + 3 ×
        // 79.5 = 240.5.
        const std::size_t rows = (album_.photos.size() + kColumns - 1) / kColumns;
        scroll->setContentSize({view->bounds().width(), kGap + float(rows) * (side + kGap)});
    }
    const PhotoLibrary::Album& album() const { return album_; }

  private:
    void choose(const std::string& path) {
        auto picker = pickerOf(*this);
        if (!picker) return;
        // A file changed since the grid was made gives no pick.
        if (auto picture = PhotoLibrary::picture(path)) picker->pick(std::move(picture));
    }

    PhotoLibrary::Album album_;
};

// The albums, one row each; a tap opens the album.
class AlbumListScreen : public ui::ViewController {
  public:
    AlbumListScreen() { setTitle("照片"); }
    void viewDidLoad() override {
        addCancelItem(*this);
        auto view = this->view();
        view->setBackgroundColor(gfx::Color::whiteColor());
        std::weak_ptr<AlbumListScreen> weak =
            std::static_pointer_cast<AlbumListScreen>(shared_from_this());
        // The albums are read once, when the view loads.
        const auto albums = PhotoLibrary::albums();
        for (std::size_t i = 0; i < albums.size(); ++i) {
            const auto& album = albums[i];
            auto row = makeButton({0, float(i) * kRowHeight, view->bounds().width(), kRowHeight},
                                  fnd::bindWeak(weak, &AlbumListScreen::open, album));
            // The title is the album name and its photo count, for example "Trips (12)".
            row->setTitle_forState(album.name + " (" + std::to_string(album.photos.size()) + ")",
                                   ui::ControlState::Normal);
            row->setTitleColor_forState(gfx::Color::blackColor(), ui::ControlState::Normal);
            row->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
            row->setTitleEdgeInsets({0, 15, 0, 0});
            row->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth);
            row->setTag(int(i) + 1);
            view->addSubview(row);
        }
    }

  private:
    void open(const PhotoLibrary::Album& album) {
        // This needs no picker: the album grid is pushed onto whatever navigation controller holds
        // the list.
        if (auto nav = navigationController())
            nav->pushViewController_animated(std::make_shared<AlbumScreen>(album), true);
    }
};

// The camera's screen: black, a shutter in the middle of the bottom and a cancel at its left.
class CameraScreen : public ui::ViewController {
  public:
    static constexpr int kShutterTag = 1;
    static constexpr int kCancelTag = 2;

    void viewDidLoad() override {
        auto view = this->view();
        view->setBackgroundColor(gfx::Color::blackColor());
        const auto b = view->bounds();
        std::weak_ptr<CameraScreen> weak =
            std::static_pointer_cast<CameraScreen>(shared_from_this());
        // The shutter is a 66-point square centred horizontally, 14 points above the bottom. On a
        // 320×480 view its frame is (127, 400, 66, 66), and a corner radius of half the side makes
        // it round.
        auto shutter = makeButton({b.width() / 2 - 33, b.height() - 80, 66, 66},
                                  fnd::bindWeak(weak, &takePicture));
        shutter->setBackgroundColor(gfx::Color::whiteColor());
        shutter->layer().setCornerRadius(33);
        shutter->setTag(kShutterTag);
        auto cancel = makeButton({10, b.height() - 70, 70, 44}, fnd::bindWeak(weak, &cancelPicker));
        cancel->setTitle_forState("取消", ui::ControlState::Normal);
        cancel->setTitleColor_forState(gfx::Color::whiteColor(), ui::ControlState::Normal);
        cancel->setTag(kCancelTag);
        for (auto& v : {shutter, cancel}) {
            // A flexible top margin keeps both buttons at the bottom when the view's height
            // changes.
            v->setAutoresizingMask(ui::AutoresizingMask::FlexibleTopMargin);
            view->addSubview(v);
        }
    }
};

}  // namespace

ImagePickerController::ImagePickerController() = default;
ImagePickerController::~ImagePickerController() = default;

// The library sources are always available. The camera is available only when Camera reports a
// device. The final false covers values outside the enum.
bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType type) {
    switch (type) {
        case ImagePickerSourceType::PhotoLibrary:
        case ImagePickerSourceType::SavedPhotosAlbum:
            return true;
        case ImagePickerSourceType::Camera:
            return Camera::hasAnyCamera();
    }
    return false;
}

bool ImagePickerController::isCameraDeviceAvailable(CameraDevice device) {
    return Camera::isCameraDeviceAvailable(device);
}

void ImagePickerController::setPickerDelegate(
    const std::shared_ptr<ImagePickerControllerDelegate>& delegate) {
    // The delegate is held weakly and also made the navigation delegate, so one object answers
    // both.
    pickerDelegate_ = delegate;
    setDelegate(delegate);
}

bool ImagePickerController::setSourceType(ImagePickerSourceType type) {
    if (!isSourceTypeAvailable(type)) return false;
    source_ = type;
    return true;
}

bool ImagePickerController::setCameraDevice(CameraDevice device) {
    if (!isCameraDeviceAvailable(device)) return false;
    device_ = device;
    return true;
}

void ImagePickerController::loadView() {
    // A root is built only when there are no screens yet. The source is read at this point, so
    // setSourceType after loading does not change the screens.
    if (viewControllers().empty()) {
        switch (source_) {
            case ImagePickerSourceType::PhotoLibrary:
                initWithRootViewController(std::make_shared<AlbumListScreen>());
                break;
            case ImagePickerSourceType::SavedPhotosAlbum:
                initWithRootViewController(
                    std::make_shared<AlbumScreen>(PhotoLibrary::savedPhotosAlbum()));
                break;
            case ImagePickerSourceType::Camera:
                initWithRootViewController(std::make_shared<CameraScreen>());
                // The camera screen draws its own cancel button, so it needs no bar.
                setNavigationBarHidden(true);
                break;
        }
    }
    // The base loadView runs after the root screen is in place.
    NavigationController::loadView();
}

void ImagePickerController::pick(gfx::ImagePtr original) {
    // A null picture is ignored, and the delegate hears nothing.
    if (!original) return;
    // Holding a strong reference keeps the picker alive while the delegate answers, even if the
    // delegate drops its own last reference.
    auto keep = weak_from_this().lock();
    ImagePickerMediaInfo info;
    // Only the original is set; editedImage stays empty, and mediaType keeps its default.
    info.originalImage = std::move(original);
    fnd::withDelegate(pickerDelegate_, [&](ImagePickerControllerDelegate& d) {
        d.imagePickerController_didFinishPickingMediaWithInfo(*this, info);
    });
}

void ImagePickerController::cancel() {
    auto keep = weak_from_this().lock();
    fnd::withDelegate(pickerDelegate_, [&](ImagePickerControllerDelegate& d) {
        d.imagePickerControllerDidCancel(*this);
    });
}

void ImagePickerController::takePicture() {
    // When the camera gives nothing, no pick is made.
    if (auto shot = Camera::takePicture(device_)) pick(std::move(shot));
}

}  // namespace media
