#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "fnd/object.h"

namespace zorvan {

// The MD5 digest every signing path uses, implemented here after RFC 1321. Digest texts are 32
// lower-case hexadecimal characters. All operations are static and safe on any thread.
class iphone_code : public fnd::Object {
  public:
    // Digest of the text's UTF-8 bytes up to the first zero byte; nullopt for nullopt.
    static std::optional<std::string> _get_md5_code_from_content(
        const std::optional<std::string>& content);
    // True when Caches holds "<name>_MD5" whose text equals the content's digest. A name that is
    // not a single safe file name answers false.
    static bool isTheSameMD5_name(const std::optional<std::string>& content,
                                  const std::string& name);

    static std::shared_ptr<iphone_code> shareInstance();
    static void releaseInstance();

    // Digest of all the bytes, as text.
    static std::string md5Hex(std::string_view bytes);
};

}  // namespace zorvan
