#pragma once

namespace zorvan {

class ShareClassBase;

// What a share channel reports; every operation optional. The argument is the channel itself.
class ShareClassDelegate {
  public:
    virtual ~ShareClassDelegate() = default;
    // The channel's client application is missing; the flag is always false.
    virtual void shareClass_isInstallClient(ShareClassBase& channel, bool installed) {
        (void)channel, (void)installed;
    }
    virtual void shareLoginSucceed(ShareClassBase& channel) { (void)channel; }
    virtual void shareLoginFail(ShareClassBase& channel) { (void)channel; }
    virtual void shareSendSuccess(ShareClassBase& channel) { (void)channel; }
    // Failed or cancelled.
    virtual void shareSendFail(ShareClassBase& channel) { (void)channel; }
};

}  // namespace zorvan
