#pragma once

#include <memory>
#include <string>

#include "ui/view.h"

namespace zorvan {

class QVStatisticsObjectBase;

// The base of tappable item views (tiles, advertisements, styles, users in a list): carries
// the statistics ids of the item it shows and, when tapped, makes them the pending click of the
// statistics data centre. A view calls setStatisticsInfo first thing in its tap handling;
// QVUIButton and QVUITapGestureRecognizer do it on the view's behalf.
class QVStatisticsViewBase : public ui::View {
  public:
    using ui::View::View;

    const std::string& pageId() const { return pageId_; }
    void setPageId(std::string value) { pageId_ = std::move(value); }
    const std::string& templateId() const { return templateId_; }
    void setTemplateId(std::string value) { templateId_ = std::move(value); }
    const std::string& dmId() const { return dmId_; }
    void setDmId(std::string value) { dmId_ = std::move(value); }
    const std::string& vId() const { return vId_; }
    void setVId(std::string value) { vId_ = std::move(value); }
    const std::string& jigouId() const { return jigouId_; }
    void setJigouId(std::string value) { jigouId_ = std::move(value); }
    const std::string& rm() const { return rm_; }
    void setRm(std::string value) { rm_ = std::move(value); }

    // Copies the record's ids (its rmStr into rm); a null record empties them.
    void setStatisticsDataWithObject(const std::shared_ptr<QVStatisticsObjectBase>& object);
    // The view's ids become the pending click (none when all but the dmid are empty); a
    // non-empty dmid replaces the data centre's.
    void setStatisticsInfo();
    // For taps no statistics view handles: the record's page id becomes the data centre's page
    // id and its other ids the pending click.
    static void setStatisticsInfoWithObj(const std::shared_ptr<QVStatisticsObjectBase>& object);

  private:
    struct Ids {
        std::string pageId, templateId, dmId, vId, jigouId, rm;
    };
    static void applyClick(const Ids& ids);

    std::string pageId_;
    std::string templateId_;
    std::string dmId_;
    std::string vId_;
    std::string jigouId_;
    std::string rm_;
};

}  // namespace zorvan
