#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "service/GRStyleRequestObject.h"
#include "ui/view.h"

namespace zorvan {

class SearchStyleKeyBoardDelegate {
  public:
    virtual ~SearchStyleKeyBoardDelegate() = default;
    virtual void tapSearchStyleKeyIcon(const std::string& styleName) = 0;
    virtual void changeRecommendTag() = 0;
};

// The search page's grid of recommended style tags, three to a row, with a "next batch" row
// under them. Design units (640 wide) scale by the screen width.
class SearchStyleKeyBoard : public ui::View {
  public:
    static constexpr float kCellWidth = 200;
    static constexpr float kCellHeight = 90;
    // Tag views carry kTagBase + their index; the next-batch button kChangeTag.
    static constexpr int kTagBase = 100;
    static constexpr int kChangeTag = 99;

    static std::shared_ptr<SearchStyleKeyBoard> create(const gfx::Rect& frame);

    std::weak_ptr<SearchStyleKeyBoardDelegate> delegate;

    const std::vector<std::string>& styleNameArray() const { return styleNameArray_; }
    // An empty list keeps the tags shown (an empty page of the service is not a blank board).
    void setStyleNameArray(const std::vector<std::string>& names);
    // Kept for the owner: tag name to its record; a later record of the same name wins.
    const std::map<std::string, std::shared_ptr<GRStyleRequestObject>>& styleReqObjDic() const {
        return styleReqObjDic_;
    }
    void setStyleReqObjDic(std::map<std::string, std::shared_ptr<GRStyleRequestObject>> dic) {
        styleReqObjDic_ = std::move(dic);
    }
    int numberOfColumns() const { return numberOfColumns_; }
    int numberOfRows() const { return numberOfRows_; }

    void tapStyleIcon(ui::GestureRecognizer& tap);
    void clickChangeRecommendTag();

  private:
    void setContentWithStyleNameArray(const std::vector<std::string>& names);

    std::vector<std::string> styleNameArray_;
    std::map<std::string, std::shared_ptr<GRStyleRequestObject>> styleReqObjDic_;
    int numberOfColumns_ = 3;
    int numberOfRows_ = 0;
};

}  // namespace zorvan
