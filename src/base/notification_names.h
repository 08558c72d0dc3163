/*
 * Collects notification names shared between files. Posters and observers refer to the constant
 * instead of repeating the text, so changing a value changes the name for every user of that
 * constant. The values follow no single style, mixing upper-case, lower-case and camel-case, so
 * each must be used exactly as written.
 */
#pragma once

// Names of the notifications that more than one file posts or observes.
namespace zorvan::notification_names {

// inline constexpr gives one definition across all translation units that include this header.
inline constexpr const char* kApplicationSystemMemoryWarning = "APPLICATION_SYSTEM_MEMORY_WARNING";
inline constexpr const char* kDownLoadMyInfo = "DOWN_LOAD_MY_INFO";
// The constant name and its value differ in spelling ("Unnormal" against "UNNORMAL"); matching is
// on the value.
inline constexpr const char* kKitrelAccessTokenUnnormalNotify =
    "KITREL_ACCESS_TOKEN_UNNORMAL_NOTIFY";
inline constexpr const char* kLoginSuccessNotify = "LOGIN_SUCCESS_NOTIFY";
inline constexpr const char* kMsgCountChange = "MSG_COUNT_CHANGE";
inline constexpr const char* kMsgDeleteAllInfo = "MSG_DELETE_ALL_INFO";
inline constexpr const char* kMsgGetNewWaitForCheckMsg = "MSG_GET_NEW_WAIT_FOR_CHECK_MSG";
inline constexpr const char* kMsgNewCardMessage = "MSG_NEW_CARD_MESSAGE";
// The Tencent failure and success names differ in case at their start, "Notification" here against
// "notification" in kNotificationShareTencentSuccess.
inline constexpr const char* kNotificationShareTencentFail = "NotificationShareTencentFail";
inline constexpr const char* kSwitchQivCityNotify = "SWITCH_QIV_CITY_NOTIFY";
inline constexpr const char* kSwitchQivIdNotify = "SWITCH_QIV_ID_NOTIFY";
inline constexpr const char* kUndefineNotifyMsg = "UNDEFINE_NOTIFY_MSG";
inline constexpr const char* kApplicationEnterBackgroundNotify =
    "application_enter_background_notify";
inline constexpr const char* kApplicationEnterForeNotify = "application_enter_fore_notify";
inline constexpr const char* kApplicationGetNewIconInformation =
    "application_get_new_icon_information";
// The only value containing spaces; it is matched by exact text like the rest.
inline constexpr const char* kBackToWebView = "back to webView";
inline constexpr const char* kKitrelBottomSetNum = "kitrel_bottom_set_num";
inline constexpr const char* kKitrelDownLoadImageWithUrlNotify =
    "kitrel_down_load_image_with_url_notify";
inline constexpr const char* kKitrelMessageKeyNotifyFromRemoteOffLineServer =
    "kitrel_message_key_notify_from_remote_off_line_server";
inline constexpr const char* kKitrelMessageKeyNotifyFromRemoteServer =
    "kitrel_message_key_notify_from_remote_server";
inline constexpr const char* kKitrelResendImageWithUrlNotify =
    "kitrel_resend_image_with_url_notify";
inline constexpr const char* kNotificationClearMemory = "notificationClearMemory";
inline constexpr const char* kNotificationRefreshModelCard = "notificationRefreshModelCard";
inline constexpr const char* kNotificationShareTencentSuccess = "notificationShareTencentSuccess";
inline constexpr const char* kNotificationTapConfirmMsg = "notificationTapConfirmMsg";

}  // namespace zorvan::notification_names
