/*
 * Screen for one model or photographer card that stores state and has no behaviour of its own. It
 * holds a shared ModelCardData record and seven navigation delegate references, each with a getter
 * and a setter. Both initWithData and setData replace the same record, and a null pointer leaves
 * the screen with no record. No method here calls a delegate, so whatever the card does through
 * them runs in code built on this class.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ModelPhotographerCard/ModelCardData.h"
#include "general/nav_request_delegate.h"
#include "general/placeholder_screen.h"

namespace zorvan {

// The card screen of a model or photographer.
class ModelCardController : public placeholder_screen {
  public:
    // Same effect as setData. Any earlier record is released from this screen.
    void initWithData(std::shared_ptr<ModelCardData> data) { data_ = std::move(data); }

    const nav_request_ref& nav_delegate() const { return nav_delegate_; }
    void setNav_delegate(nav_request_ref value) { nav_delegate_ = std::move(value); }
    const nav_request_ref& chet_delegate() const { return chet_delegate_; }
    void setChet_delegate(nav_request_ref value) { chet_delegate_ = std::move(value); }
    const nav_request_ref& model_card_delegate() const { return model_card_delegate_; }
    void setModel_card_delegate(nav_request_ref value) { model_card_delegate_ = std::move(value); }
    const nav_request_ref& web_delegate() const { return web_delegate_; }
    void setWeb_delegate(nav_request_ref value) { web_delegate_ = std::move(value); }
    const nav_request_ref& model_trans_delegate() const { return model_trans_delegate_; }
    void setModel_trans_delegate(nav_request_ref value) {
        model_trans_delegate_ = std::move(value);
    }
    const nav_request_ref& editor_delegate() const { return editor_delegate_; }
    void setEditor_delegate(nav_request_ref value) { editor_delegate_ = std::move(value); }
    const nav_request_ref& login_delegate() const { return login_delegate_; }
    void setLogin_delegate(nav_request_ref value) { login_delegate_ = std::move(value); }
    const std::shared_ptr<ModelCardData>& data() const { return data_; }
    void setData(std::shared_ptr<ModelCardData> value) { data_ = std::move(value); }

  private:
    nav_request_ref nav_delegate_;
    nav_request_ref chet_delegate_;
    nav_request_ref model_card_delegate_;
    nav_request_ref web_delegate_;
    nav_request_ref model_trans_delegate_;
    nav_request_ref editor_delegate_;
    nav_request_ref login_delegate_;
    // Shared ownership, so changes another holder makes to the record show up here too.
    std::shared_ptr<ModelCardData> data_;
};

}  // namespace zorvan
