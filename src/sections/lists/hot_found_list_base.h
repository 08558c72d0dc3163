#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/GRTableControlBase.h"
#include "kit/nav_request_delegate.h"
#include "sections/lists/GRHotFoundData.h"

namespace fnd::dispatch {
class Queue;
}
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace zorvan {

class GRMsgStatusTipView;
class hot_found_pictures;

// The base of the hot lists and discover screens: a list screen under a top bar with a back
// button, a network notice bar, and the service's answer kept in a cache file that is shown at
// once while the service is asked again.
//
// Asking the service is a pass. Passes run one at a time on the screen's own queue and never
// touch the screen there: a pass builds new records, writes the cache and hands the finished
// records to the main thread, where they replace the screen's and the table reloads; the table
// thus never reads a list being rebuilt. A pass holds the screen only weakly, so closing the
// screen never waits for one; the result of a pass that outlives its screen is dropped.
class hot_found_list_base : public GRTableControlBase {
  public:
    ~hot_found_list_base() override;

    // Keeps the record and loads the view, whose first load shows the cache and starts a pass.
    void initWithData(std::shared_ptr<GRHotFoundData> data);
    void viewDidLoad() override;

    // The city choice's answer: stores the name under "hot_ctl_city".
    void select_city(const std::string& name);
    // A pass after a change of user or city; the pull runs one through scrollToPageUp.
    void requestDataNotify();
    void scrollToPageUp() override;
    void scrollToPageDown() override;
    void tapTipView();
    void close_view() override;

    const nav_request_ref& nav_delegate() const { return nav_delegate_; }
    void setNav_delegate(nav_request_ref value) { nav_delegate_ = std::move(value); }
    const nav_request_ref& web_delegate() const { return web_delegate_; }
    void setWeb_delegate(nav_request_ref value) { web_delegate_ = std::move(value); }
    const std::shared_ptr<GRHotFoundData>& data() const { return data_; }
    void setData(std::shared_ptr<GRHotFoundData> value) { data_ = std::move(value); }

    const std::shared_ptr<GRMsgStatusTipView>& msgStatusTipView() const { return tipView_; }
    const std::shared_ptr<ui::ImageView>& topBarView() const { return topBarView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }
    const std::shared_ptr<hot_found_pictures>& pictures() const { return pictures_; }
    // Whether the last pass got every answer it asked for.
    bool isRefreshSuccess() const { return isRefreshSuccess_; }
    // Passes queued or running (main thread).
    int passes() const { return passes_; }

    const fnd::SelectorTable* selectors() const override;

  protected:
    // What a pass hands the main thread: applied to the screen while it lives.
    using Apply = std::function<void(hot_found_list_base&)>;
    // The work of one pass, made on the main thread and run on the screen's queue. It must not
    // refer to the screen, which may be gone before it ends.
    virtual std::function<Apply()> passWork() const = 0;
    // Shows the cache file's records; false when there is none.
    virtual bool showCache() = 0;
    virtual std::string titleText() const = 0;

    void setRefreshSuccess(bool success) { isRefreshSuccess_ = success; }
    void setNoticeShown(bool shown);
    void reloadTable();
    // Asks for the download of a picture whose file is not there yet (any thread).
    static void downloadImageWithUrl(const std::string& url);
    // The link of a tap: on Wi-Fi `wifi`, else `normal`, each falling back on the other; ""
    // when the network is off and Wi-Fi is not on, or without either.
    static std::string linkForNetwork(const std::string& normal, const std::string& wifi);
    // The pixel size a picture of the design size is shown at.
    static gfx::Size pixelsFor(float designWidth, float designHeight);

  private:
    enum class Origin { FirstLoad, Notify, Pull };
    void buildTopBar();
    void startPass(Origin origin);
    void passEnded(Origin origin);

    nav_request_ref nav_delegate_;
    nav_request_ref web_delegate_;
    std::shared_ptr<GRHotFoundData> data_;
    std::shared_ptr<fnd::dispatch::Queue> queue_;
    std::shared_ptr<hot_found_pictures> pictures_;
    std::shared_ptr<GRMsgStatusTipView> tipView_;
    std::shared_ptr<ui::ImageView> topBarView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> backButton_;
    bool isRefreshSuccess_ = false;
    bool overlayShown_ = false;
    int passes_ = 0;
};

}  // namespace zorvan
