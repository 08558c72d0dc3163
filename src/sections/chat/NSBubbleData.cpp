/*
 * Fills in the plain data of one chat bubble. The chat text loses its line breaks, the media
 * addresses and the side are stored, and the send state and card fields are reset; the two
 * factories build on that. The card factory first calls the plain factory and then sets the four
 * card strings.
 */
#include "sections/chat/NSBubbleData.h"

#include <algorithm>

namespace zorvan {

void NSBubbleData::initWithText(const std::string& text, const std::string& img,
                                const std::string& mp3, const std::optional<std::string>& date,
                                int type) {
    // Line breaks are removed rather than replaced: "a\nb" becomes "ab", and "\r\n" alone becomes
    // empty and then " ".
    std::string joined = text;
    std::erase_if(joined, [](char c) { return c == '\n' || c == '\r'; });
    // The text is never empty, which is why the table measures it as text even when nothing was
    // typed.
    this->text = joined.empty() ? " " : joined;
    img_url = img;
    mp3_url = mp3;
    this->date = date;
    this->type = type;
    // These resets make a repeated init clear the send state and card fields left by an earlier
    // message.
    down_type = 0;
    card_style.clear();
    card_title.clear();
    card_text1.clear();
    card_text2.clear();
}

std::shared_ptr<NSBubbleData> NSBubbleData::dataWithText(
    const std::string& text, const std::string& img, const std::string& bigImg,
    const std::string& mp3, const std::optional<std::string>& date, int type, int downType,
    const std::string& mesgType, const std::string& url, const std::string& key,
    const std::string& wifiUrl, int mp3Read) {
    auto data = std::make_shared<NSBubbleData>();
    // The shared init runs first, so `down_type`, set just after it, replaces the 0 that init
    // writes.
    data->initWithText(text, img, mp3, date, type);
    data->down_type = downType;
    data->mesg_type = mesgType;
    data->url = url;
    data->key = key;
    data->big_img_url = bigImg;
    data->wifi_url = wifiUrl;
    data->mp3_read = mp3Read;
    return data;
}

std::shared_ptr<NSBubbleData> NSBubbleData::dataWithText(
    const std::string& text, const std::string& img, const std::string& bigImg,
    const std::string& mp3, const std::optional<std::string>& date, int type, int downType,
    const std::string& mesgType, const std::string& url, const std::string& key,
    const std::string& wifiUrl, int mp3Read, const std::string& cardStyle,
    const std::string& cardTitle, const std::string& cardText1, const std::string& cardText2) {
    // The card overload reuses the plain factory, so both produce the same base fields.
    auto data = dataWithText(text, img, bigImg, mp3, date, type, downType, mesgType, url, key,
                             wifiUrl, mp3Read);
    data->card_style = cardStyle;
    data->card_title = cardTitle;
    data->card_text1 = cardText1;
    data->card_text2 = cardText2;
    return data;
}

}  // namespace zorvan
