/*
 * Guards the weak delegate with a mutex so that threads reading and setting it do not race. The
 * destructor also clears it under that lock.
 */
#include "service/voice/StreamUploaderBase.h"

namespace zorvan {

StreamUploaderBase::~StreamUploaderBase() {
    setDelegate({});
}

std::weak_ptr<StreamUploaderDelegate> StreamUploaderBase::delegate() const {
    std::lock_guard lock(delegateMutex_);
    return delegate_;
}

void StreamUploaderBase::setDelegate(std::weak_ptr<StreamUploaderDelegate> delegate) {
    std::lock_guard lock(delegateMutex_);
    delegate_ = std::move(delegate);
}

}  // namespace zorvan
