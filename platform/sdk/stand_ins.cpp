/*
 * Resets the recorded state of every partner library in turn, so each test starts from the
 * defaults.
 */
#include "sdk/stand_ins.h"

#include "sdk/alipay_sdk.h"
#include "sdk/qq_api_interface.h"
#include "sdk/qq_sign_in.h"
#include "sdk/share_clients.h"
#include "sdk/weibo_sdk.h"
#include "sdk/wx_api.h"

namespace sdk {

void reset() {
    WeiboSDK::reset();
    QQApiInterface::reset();
    WXApi::reset();
    AlipaySDK::reset();
    WeiboClient::reset();
    QQClient::reset();
    QQSignIn::reset();
    WXClient::reset();
}

}  // namespace sdk
