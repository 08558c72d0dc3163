#pragma once

#include <memory>
#include <mutex>

#include "fnd/object.h"

namespace zorvan {

class StreamUploaderBase;

// Hears how an upload ended.
class StreamUploaderDelegate {
  public:
    virtual ~StreamUploaderDelegate() = default;
    virtual void uploadSuccess(StreamUploaderBase& /*uploader*/) {}
    virtual void uploadFail(StreamUploaderBase& /*uploader*/) {}
};

// The base of the uploaders: a weak delegate that any thread may read or set.
class StreamUploaderBase : public fnd::Object {
  public:
    ~StreamUploaderBase() override;

    std::weak_ptr<StreamUploaderDelegate> delegate() const;
    void setDelegate(std::weak_ptr<StreamUploaderDelegate> delegate);

  private:
    mutable std::mutex delegateMutex_;
    std::weak_ptr<StreamUploaderDelegate> delegate_;
};

}  // namespace zorvan
