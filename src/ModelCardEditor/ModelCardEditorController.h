/*
 * Holds the state of a model card editor screen built on placeholder_screen: a shared data object
 * and a nav_request_ref delegate, each replaced wholesale by its setter. initWithData and setData
 * both just store the pointer by move, and neither checks it for null.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ModelCardEditor/ModelCardEditorData.h"
#include "general/nav_request_delegate.h"
#include "general/placeholder_screen.h"

namespace zorvan {

// The model card editor.
class ModelCardEditorController : public placeholder_screen {
  public:
    void initWithData(std::shared_ptr<ModelCardEditorData> data) { data_ = std::move(data); }

    const nav_request_ref& nav_delegate() const { return nav_delegate_; }
    void setNav_delegate(nav_request_ref value) { nav_delegate_ = std::move(value); }
    const std::shared_ptr<ModelCardEditorData>& data() const { return data_; }
    void setData(std::shared_ptr<ModelCardEditorData> value) { data_ = std::move(value); }

  private:
    nav_request_ref nav_delegate_;
    std::shared_ptr<ModelCardEditorData> data_;
};

}  // namespace zorvan
