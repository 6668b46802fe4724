#include "baselib/crypto/sha256.h"

#include "baselib/core/exception.h"

#include <openssl/evp.h>

#include <cstdio>

std::string Sha256Hex(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw RUNTIME_ERROR("SHA-256 digest failed");
    std::string text;
    char pair[3];
    for (unsigned int i = 0; i < length; ++i)
    {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        text += pair;
    }
    return text;
}
