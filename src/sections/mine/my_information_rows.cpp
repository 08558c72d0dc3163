// The row records of the Mine page's two layouts, in design units scaled to the screen width.
#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/sandbox.h"
#include "kit/create_active_factory.h"
#include "sections/mine/my_information.h"
#include "sections/mine/qiv_info_unit.h"

namespace zorvan {

namespace {

using Json = nlohmann::json;
using Text = std::optional<std::string>;

// Scales each coordinate through design_units. For example, du(30, 90, 610, 1) is a one-unit line
// inset 30 from the left.
gfx::Rect du(float x, float y, float w, float h) {
    return {design_units(x), design_units(y), design_units(w), design_units(h)};
}

// None when the dictionary is not an object or the member is absent or null; any other value is
// turned into text.
Text memberText(const Json& dic, const char* name) {
    if (!dic.is_object() || !dic.contains(name) || dic[name].is_null()) return std::nullopt;
    return fnd::json::textValue(dic[name]);
}

// A clear row h units tall whose separator is its last line: spacer(41) puts it at y 40, spanning
// the full 640 width.
std::shared_ptr<qiv_info_unit> spacer(float h) {
    auto unit =
        qiv_info_unit::create({}, {}, {}, {}, {}, {}, {}, {}, gfx::Color::clearColor(), {}, {});
    unit->set_up_rect_set_down_rect_right_rect_h_rect_l_rect_t_rect_money_rect_m_d_rect_c_height_sep_rect(
        {}, {}, {}, {}, {}, {}, {}, {}, design_units(h), du(0, h - 1, 640, 1));
    return unit;
}

// A 91-unit row with an icon, a caption and an arrow.
std::shared_ptr<qiv_info_unit> linkRow(const char* caption, const char* icon, Text url,
                                       gfx::Rect sep, float captionWidth = 200) {
    // Arrow at x 598, 40-unit icon at (30, 25), caption from x 90. Callers pass an inset separator
    // (x 30, 610 wide) or a full-width one (x 0, 640 wide) at y 90.
    auto unit =
        qiv_info_unit::create({}, {}, {}, std::string("my_right_arrow"), std::string(icon), {}, {},
                              std::string(caption), gfx::Color::whiteColor(), std::move(url), {});
    unit->set_up_rect_set_down_rect_right_rect_h_rect_l_rect_t_rect_money_rect_m_d_rect_c_height_sep_rect(
        {}, {}, du(598, 35, 12, 20), {}, du(30, 25, 40, 40), du(90, 20, captionWidth, 50), {}, {},
        design_units(91), sep);
    return unit;
}

}  // namespace

// Besides returning the row, this records it in infoUnit_. It is 161 units high with an inset
// separator at y 160; nameWidth is 300 for a model and 440 otherwise.
std::shared_ptr<qiv_info_unit> my_information::headerRow(const Json& info, const Json& person,
                                                         float nameWidth) {
    // The head picture is the file named by the user id; a hostile id shows the default one.
    std::string path =
        fnd::file::isSafeName(qivId_) ? fnd::Sandbox::documentsPath(qivId_) : std::string();
    auto unit = qiv_info_unit::create(
        path, memberText(person, "receivername"), memberText(person, "city"),
        std::string("my_right_arrow"), {}, {}, {}, {}, gfx::Color::whiteColor(),
        memberText(info, "home_url"), memberText(info, "home_url_wifi"));
    unit->set_up_rect_set_down_rect_right_rect_h_rect_l_rect_t_rect_money_rect_m_d_rect_c_height_sep_rect(
        du(150, 48, nameWidth, 32), du(150, 92, 200, 24), du(598, 70, 12, 20), du(30, 30, 100, 100),
        {}, {}, {}, {}, design_units(161), du(30, 160, 610, 1));
    infoUnit_ = unit;
    return unit;
}

// Gives four sections (spacer, header with wallet, spacer, orders), or six when share data exists
// (adding a spacer and the share-card row).
std::vector<my_information::Section> my_information::modelRows(const Json& info,
                                                               const Json& person) {
    const bool share = info.contains("share");
    // The wallet shows whatever lastestMoney_ holds when the rows are built, which is the loading
    // text until a fetch has delivered.
    auto wallet = qiv_info_unit::create({}, {}, {}, std::string("my_right_bill"), {}, lastestMoney_,
                                        std::string("钱包"), {}, gfx::Color::whiteColor(),
                                        memberText(info, "bill_url"), {});
    wallet
        ->set_up_rect_set_down_rect_right_rect_h_rect_l_rect_t_rect_money_rect_m_d_rect_c_height_sep_rect(
            {}, {}, du(530, 30, 90, 50), {}, {}, {}, du(30, 24, 200, 36), du(30, 72, 200, 24),
            design_units(121), du(0, 120, 640, 1));
    // Kept so the wallet's balance text can be reached after the rows are built.
    moneyUnit_ = wallet;

    Section orders = {
        linkRow("约拍订单", "my_camera", memberText(info, "kitrel_url"), du(30, 90, 610, 1)),
        linkRow("外拍订单", "action_bill", memberText(info, "event_url"), du(0, 90, 640, 1))};
    // The check-in row exists only alongside share data, matching the share-card section below.
    if (share)
        orders.push_back(
            linkRow("二维码签到", "binary_regis", memberText(info, "code_url"), du(0, 90, 640, 1)));

    std::vector<Section> sections = {
        {spacer(41)}, {headerRow(info, person, 300), wallet}, {spacer(41)}, std::move(orders)};
    if (share) {
        sections.push_back({spacer(41)});
        sections.push_back(
            {linkRow("分享我的模特卡", "my_qrcode.png", std::string(), du(0, 90, 640, 1), 400)});
        // The share row's link and Wi-Fi link are both set to empty strings rather than left
        // unset.
        sections.back().front()->set_wifi_url(std::string());
    }
    return sections;
}

// Six sections. The header's section pairs it with a null record, which marks the three-button
// row.
std::vector<my_information::Section> my_information::photographerRows(const Json& info,
                                                                      const Json& person) {
    auto wallet = linkRow("钱包", "4_wallet", memberText(info, "bill_url"), du(30, 90, 610, 1));
    // The balance sits at x 428, left of the arrow, in the same place as the coupon count.
    wallet->set_money(lastestMoney_);
    wallet->set_money_rect(du(428, 26, 150, 36));
    moneyUnit_ = wallet;

    auto coupon =
        linkRow("优惠券", "5_coupons", memberText(info, "coupon_url"), du(30, 90, 610, 1));
    // A missing or null coupon_num leaves the count empty.
    coupon->set_money_down(memberText(info, "coupon_num"));
    coupon->set_money_down_rect(du(428, 26, 150, 36));

    auto credit = linkRow("信用等级", "6_level", memberText(info, "credit_url"), du(0, 90, 640, 1));

    return {{spacer(21)}, {headerRow(info, person, 440), nullptr},
            {spacer(31)}, {wallet, coupon},
            {spacer(31)}, {credit}};
}

}  // namespace zorvan
