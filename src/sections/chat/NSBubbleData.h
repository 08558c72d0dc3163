#pragma once

#include <memory>
#include <optional>
#include <string>

#include "fnd/object.h"

namespace zorvan {

// One chat bubble: what the bubble table lays out and the cell draws, and what the chat screen
// reads back to resend a failed message.
class NSBubbleData : public fnd::Object {
  public:
    enum Side { kMine = 0, kTheirs = 1 };

    // The text loses its line breaks (lines joined without a separator); an empty result
    // becomes one space. The state starts at 0 and the card fields empty.
    void initWithText(const std::string& text, const std::string& img, const std::string& mp3,
                      const std::optional<std::string>& date, int type);

    static std::shared_ptr<NSBubbleData> dataWithText(
        const std::string& text, const std::string& img, const std::string& bigImg,
        const std::string& mp3, const std::optional<std::string>& date, int type, int downType,
        const std::string& mesgType, const std::string& url, const std::string& key,
        const std::string& wifiUrl, int mp3Read);
    static std::shared_ptr<NSBubbleData> dataWithText(
        const std::string& text, const std::string& img, const std::string& bigImg,
        const std::string& mp3, const std::optional<std::string>& date, int type, int downType,
        const std::string& mesgType, const std::string& url, const std::string& key,
        const std::string& wifiUrl, int mp3Read, const std::string& cardStyle,
        const std::string& cardTitle, const std::string& cardText1, const std::string& cardText2);

    // The time label above the bubble; nullopt or empty for none.
    std::optional<std::string> date;
    int type = kMine;
    std::string text = " ";
    std::string img_url;      // small picture: address or local thumbnail name
    std::string big_img_url;  // full picture: address or local file name
    std::string mp3_url;
    std::string wifi_url;
    std::string card_style, card_title, card_text1, card_text2;
    int mp3_read = 0;
    std::string mesg_type = "normal";  // "normal", "notify" or "card"
    std::string url;
    std::string key;    // the message key
    int down_type = 0;  // 0 sent, 1 failed, 2 sending
};

}  // namespace zorvan
