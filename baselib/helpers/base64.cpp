#include "baselib/helpers/base64.h"

#include <boost/beast/core/detail/base64.hpp>

namespace base64 = boost::beast::detail::base64;

std::string Base64Encode(const std::string& bytes)
{
    std::string text(base64::encoded_size(bytes.size()), '\0');
    text.resize(base64::encode(text.data(), bytes.data(), bytes.size()));
    return text;
}

std::string Base64Decode(const std::string& text)
{
    // Room for a final group without padding too (decoded_size counts whole groups only).
    std::string bytes((text.size() + 3) / 4 * 3, '\0');
    bytes.resize(base64::decode(bytes.data(), text.data(), text.size()).first);
    return bytes;
}
