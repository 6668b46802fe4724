/*
 * Hashes a whole string in one OpenSSL call and returns the digest as hexadecimal text.
 */
#include "baselib/crypto/sha256.h"

#include "baselib/core/exception.h"

#include <boost/algorithm/hex.hpp>

#include <openssl/evp.h>

#include <iterator>

std::string Sha256Hex(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // OpenSSL reports success as 1; the length it sets bounds the conversion below.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw RUNTIME_ERROR("SHA-256 digest failed");
    std::string text;
    boost::algorithm::hex_lower(digest, digest + length, std::back_inserter(text));
    return text;
}
