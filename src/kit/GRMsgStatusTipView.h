#pragma once

#include <memory>
#include <string>

#include "ui/view.h"

namespace zorvan {

// The notice a list screen lays over its content when there is nothing to show: 0 a banner
// saying the network is unavailable, 1 a no-content picture with a line, 2 a no-network
// picture with a title and a hint to tap to reload. The whole view is one tap target. It is
// hidden when made; the owner shows it and picks the content with setTipType.
class GRMsgStatusTipView : public ui::View {
  public:
    enum TipType { NoNetworkBanner = 0, NoContent = 1, NoNetwork = 2 };
    static constexpr int kNoContentTextTag = 10001;
    static constexpr int kNoNetworkTitleTag = 10002;
    static constexpr int kNoNetworkHintTag = 10003;

    GRMsgStatusTipView() = default;
    // Type 0 builds only the banner; 1 and 2 build the no-content and the no-network view. A
    // tap anywhere performs the action on the target (held weakly).
    void initWithFrame_tipType_target_action(const gfx::Rect& frame, int tipType,
                                             const std::shared_ptr<fnd::Object>& target,
                                             const std::string& action);
    static std::shared_ptr<GRMsgStatusTipView> create(const gfx::Rect& frame, int tipType,
                                                      const std::shared_ptr<fnd::Object>& target,
                                                      const std::string& action);

    int tipType() const { return tipType_; }
    // Shows the sub-view of the type and hides the other two; other values change nothing.
    // Only sub-views built at creation exist.
    void setTipType(int tipType);
    // The content chosen at creation: the no-content view (1), the no-network view (2), else
    // null. It stays the same whatever setTipType shows.
    const std::shared_ptr<ui::View>& tipView() const { return tipView_; }
    // Writes into the title label of tipView for the current type (10001 for 1, 10002 for 2).
    void setTipTitle(const std::string& title);
    // Writes into the hint label (10003) of tipView, when it has one.
    void setTipSubtitle(const std::string& subtitle);

  private:
    void buildBanner();
    void buildTips();
    std::shared_ptr<ui::View> buildTipView(const std::string& pictureName);

    int tipType_ = 0;
    std::shared_ptr<ui::View> banner_;
    std::shared_ptr<ui::View> noContentView_;
    std::shared_ptr<ui::View> noNetworkView_;
    std::shared_ptr<ui::View> tipView_;
};

}  // namespace zorvan
