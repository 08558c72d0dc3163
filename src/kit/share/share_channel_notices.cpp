/*
 * Shows the share channels' notices, chosen by the text in the channel's tipStr: a notice for a
 * missing client, and after a send, a code for the owner and a result notice.
 */
#include "kit/share/share_channel_notices.h"

#include <string>

#include "fnd/format.h"
#include "fnd/object.h"
#include "kit/create_active_factory.h"
#include "kit/share/ShareClassBase.h"

namespace zorvan::share_channel_notices {

void clientMissing(ShareClassBase& channel) {
    const std::string& name = channel.tipStr();
    // A name holding the first listed text gets no notice, and so does a name holding none of the
    // three texts.
    if (name.find("微信") != std::string::npos) return;
    if (name.find("QQ") != std::string::npos)
        create_active_factory::showAlterWithTitle("本机没有安装手机QQ客户端，无法分享到QQ");
    else if (name.find("微博") != std::string::npos)
        create_active_factory::showAlterWithTitle(
            "本机没有安装手机新浪微博客户端，无法分享到新浪微博");
}

void sendEnded(ShareClassBase& channel, const std::weak_ptr<share_view_delegate>& owner,
               bool sent) {
    // The owner gets "0000" after a successful send and "1000" otherwise; the result notice is
    // shown in both cases.
    fnd::withDelegate(owner, [&channel, sent](share_view_delegate& d) {
        d.over_share_code(channel.share_type(), sent ? "0000" : "1000");
    });
    create_active_factory::showAlterWithTitle(
        fnd::format(sent ? "发送%@成功" : "发送%@失败", channel.tipStr()));
}

}  // namespace zorvan::share_channel_notices
