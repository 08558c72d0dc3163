/*
 * Declares static pass-throughs to net_work_fun so that other areas reach uploads, update checks
 * and downloads through one class. The class declares no fields, so calls share no state of their
 * own here.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "fnd/object.h"
#include "gfx/image.h"
#include "service/net_work_fun.h"

namespace zorvan {

// The uploads and plain HTTP calls of the session, as class methods for the other areas.
class net_image_file_fun : public fnd::Object {
  public:
    // Gives the upload's optional answer for the zip at the path, sent for the user to the
    // address.
    static std::optional<std::string>
    zip_file_image_upload_with_path_with_send_id_with_url_pro_delegate(
        const std::string& zipPath, const std::string& userId, const std::string& url,
        std::function<void(double)> progress);
    // The zip upload's addresses, one per picture of the archive in archive order.
    static std::optional<std::vector<std::string>>
    zip_file_image_upload_list_with_path_with_send_id_with_url_pro_delegate(
        const std::string& zipPath, const std::string& userId, const std::string& url,
        std::function<void(double)> progress);
    // Uploads a picture object rather than a file path, reporting progress through the callback.
    static std::optional<std::string>
    file_header_image_upload_with_image_with_send_id_with_url_pro_delegate(
        const gfx::ImagePtr& image, const std::string& userId, const std::string& url,
        std::function<void(double)> progress);
    // Makes the same upload with no progress reports.
    static std::optional<std::string> file_image_upload_with_image_with_send_id_with_url(
        const gfx::ImagePtr& image, const std::string& userId, const std::string& url);
    static bool upload_data_with_send_id_rec_id_with_data_cause_remark(const std::string& sendId,
                                                                       const std::string& recId,
                                                                       const std::string& data,
                                                                       const std::string& cause,
                                                                       const std::string& remark);
    // Returns net_work_fun::upload_date_with_token's answer for the values.
    static bool upload_date_with_token(const nlohmann::json& values);
    static void check_update_with_url_with_delegate_with_suc_with_fail(
        const std::string& url, net_work_fun::ResponseHandler finished,
        net_work_fun::ResponseHandler failed);
    // The progress callback defaults to nullptr, so callers may leave it out.
    static std::uint64_t down_load_image_with_url_with_delegate_with_suc_with_fail(
        const std::string& url, net_work_fun::ResponseHandler finished,
        net_work_fun::ResponseHandler failed, std::function<void(double)> progress = nullptr);
    static void down_load_image_with_info(const nlohmann::json& files);
};

}  // namespace zorvan
