#pragma once

#include <string>

namespace zorvan {

// Plays the WeChat and Alipay applications for payments, and WeChat for shares, when the
// program runs on a desktop: each payment or share the application hands over is accepted or
// refused (at once, or after asking on the console), and the partner's answer comes back as the
// URL that application would open. Installed once at start; the answers arrive on the main queue.
class partner_pay_stand_in {
  public:
    enum class Mode { Accept, Refuse, Ask };

    static void install(Mode mode);
    // Shares handed to WeChat: sent (Accept), cancelled (Refuse) or asked.
    static void installShares(Mode mode);
    // "accept", "refuse" or "ask"; nullopt-like false for anything else.
    static bool parseMode(const std::string& text, Mode& mode);
    // The URL WeChat opens after a payment; Alipay's for an order it paid or not (its result
    // signed with the settings' key).
    static std::string wechatReturn(bool paid);
    static std::string alipayReturn(const std::string& orderString, bool paid);
    // The URL WeChat opens after a share was sent or cancelled.
    static std::string wechatShareReturn(bool sent);
};

}  // namespace zorvan
