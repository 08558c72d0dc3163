/*
 * Forwards every call unchanged to net_work_fun. The uploads and the icon download go through the
 * shared instance from net_fun_instance, and the data, token, update-check and single-image
 * download calls go through net_work_fun's static methods. Results, handlers and progress
 * callbacks are therefore exactly those of net_work_fun, and nothing is checked or kept here.
 */
#include "service/net_image_file_fun.h"

namespace zorvan {

std::optional<std::string>
net_image_file_fun::zip_file_image_upload_with_path_with_send_id_with_url_pro_delegate(
    const std::string& zipPath, const std::string& userId, const std::string& url,
    std::function<void(double)> progress) {
    // The progress callback is moved into the request and is not used here afterwards.
    return net_work_fun::net_fun_instance()
        ->request_send_with_zip_with_send_id_with_upload_url_pro_delegate(zipPath, userId, url,
                                                                          std::move(progress));
}

// The request's optional list is returned as it comes, with no addresses added or dropped.
std::optional<std::vector<std::string>>
net_image_file_fun::zip_file_image_upload_list_with_path_with_send_id_with_url_pro_delegate(
    const std::string& zipPath, const std::string& userId, const std::string& url,
    std::function<void(double)> progress) {
    return net_work_fun::net_fun_instance()
        ->request_send_with_zip_list_with_send_id_with_upload_url_pro_delegate(zipPath, userId, url,
                                                                               std::move(progress));
}

// The request takes the user id before the image, the reverse of this method's parameter order.
std::optional<std::string>
net_image_file_fun::file_header_image_upload_with_image_with_send_id_with_url_pro_delegate(
    const gfx::ImagePtr& image, const std::string& userId, const std::string& url,
    std::function<void(double)> progress) {
    return net_work_fun::net_fun_instance()
        ->request_send_with_sendid_with_header_img_with_upload_url_pro_delegate(
            userId, image, url, std::move(progress));
}

// This is the same request as the header upload above, but with no progress callback.
std::optional<std::string> net_image_file_fun::file_image_upload_with_image_with_send_id_with_url(
    const gfx::ImagePtr& image, const std::string& userId, const std::string& url) {
    return net_work_fun::net_fun_instance()
        ->request_send_with_sendid_with_header_img_with_upload_url_pro_delegate(userId, image, url,
                                                                                nullptr);
}

// The boolean is net_work_fun's answer, passed back unchanged.
bool net_image_file_fun::upload_data_with_send_id_rec_id_with_data_cause_remark(
    const std::string& sendId, const std::string& recId, const std::string& data,
    const std::string& cause, const std::string& remark) {
    return net_work_fun::upload_data_with_send_id_rec_id_with_data_cause_remark(sendId, recId, data,
                                                                                cause, remark);
}

bool net_image_file_fun::upload_date_with_token(const nlohmann::json& values) {
    return net_work_fun::upload_date_with_token(values);
}

// Both handlers are moved into the check, so their calls come from net_work_fun.
void net_image_file_fun::check_update_with_url_with_delegate_with_suc_with_fail(
    const std::string& url, net_work_fun::ResponseHandler finished,
    net_work_fun::ResponseHandler failed) {
    net_work_fun::check_update_with_url_with_delegate_with_suc_with_fail(url, std::move(finished),
                                                                         std::move(failed));
}

// The number returned is whatever the download call returns.
std::uint64_t net_image_file_fun::down_load_image_with_url_with_delegate_with_suc_with_fail(
    const std::string& url, net_work_fun::ResponseHandler finished,
    net_work_fun::ResponseHandler failed, std::function<void(double)> progress) {
    return net_work_fun::down_load_image_with_url_with_delegate_with_suc_with_fail(
        url, std::move(finished), std::move(failed), std::move(progress));
}

// Nothing is returned, so the outcome is known only through net_work_fun.
void net_image_file_fun::down_load_image_with_info(const nlohmann::json& files) {
    net_work_fun::net_fun_instance()->down_load_icon_image(files);
}

}  // namespace zorvan
