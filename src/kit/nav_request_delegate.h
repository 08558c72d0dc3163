#pragma once

#include <memory>
#include <string>

namespace zorvan {

class ModelCardData;
class FollowFanListData;
class GRUserObject;
class GRSearchSortData;
class my_web_view_controller;

// Everything a screen may ask of the navigation that shows it. Screens never push each other:
// they hold their navigation in weak "*_delegate" properties of this type and ask it to open
// the next screen. Every request has an empty default, so a delegate that does not override
// one does not answer it. The navigations (base_model_nav_ctl and its section subclasses)
// answer them all.
class nav_request_delegate {
  public:
    virtual ~nav_request_delegate() = default;

    // Closing.
    virtual void close_view() {}
    virtual void message_end() {}
    // The older conversation list was given up.
    virtual void chet_list_cancel() {}
    virtual void close_web_view_with_web(const std::shared_ptr<my_web_view_controller>&) {}

    // Links: an application link, a page inside the application or an outside page.
    virtual void open_web_from_set_with_url(const std::string&) {}
    virtual void open_web_with_url(const std::string&) {}
    virtual void open_new_web_view_with_url(const std::string&) {}
    virtual void open_web_from_chat_info_with_url(const std::string&) {}

    // Section switches asked for by the bottom bar.
    virtual void show_qiv_web_view() {}
    virtual void show_wai_web_view() {}
    virtual void show_list_view() {}
    virtual void show_mine_web_view() {}

    // Sign-in.
    virtual void login_view() {}
    virtual void relogin_view() {}
    virtual void qiv_relogin_cancel() {}

    // Shared transitions.
    virtual void complain_with_send_rec(const std::string&, const std::string&) {}
    virtual void chet_list_with_send_id_with_rec_id_with_name(const std::string&,
                                                              const std::string&,
                                                              const std::string&) {}
    virtual void model_card_trans_pj(const std::string&) {}
    virtual void model_card_trans_fans(const std::shared_ptr<FollowFanListData>&) {}
    virtual void model_card_trans_follow(const std::shared_ptr<FollowFanListData>&) {}
    virtual void model_fans_follow_trans_model_card(const std::shared_ptr<ModelCardData>&) {}
    virtual void model_card_trans_model_card(const std::shared_ptr<ModelCardData>&) {}
    virtual void message_select_right_by_obj(const std::shared_ptr<GRUserObject>&) {}
    virtual void check_all_kapian_by_id(const std::string&) {}
    virtual void model_card_trans_model() {}
    virtual void model_card_trans_photographer() {}

    // Home navigation only.
    virtual void open_search_view_by_data(const std::shared_ptr<GRSearchSortData>&) {}
};

using nav_request_ref = std::weak_ptr<nav_request_delegate>;

}  // namespace zorvan
