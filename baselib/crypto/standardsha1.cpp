/*
 * Wraps an OpenSSL digest context that takes data in pieces, and uses it to hash a file without
 * loading it whole. The constructor prepares the context, and Final prepares it again after
 * reading the digest. A failing OpenSSL call raises an error.
 */
#include "baselib/crypto/standardsha1.h"

#include "baselib/core/exception.h"
#include "baselib/platform/fspath.h"

#include <boost/algorithm/hex.hpp>

#include <openssl/evp.h>

#include <fstream>
#include <iterator>
#include <vector>

struct VStandardSHA1::VContext
{
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~VContext() { EVP_MD_CTX_free(ctx); }
};

VStandardSHA1::VStandardSHA1() : context(std::make_unique<VContext>())
{
    // If this throws, the context member already exists and frees what was allocated.
    if (!context->ctx || EVP_DigestInit_ex(context->ctx, EVP_sha1(), nullptr) != 1)
        throw RUNTIME_ERROR("SHA-1 digest could not be set up");
}

// Defined here because unique_ptr needs the complete VContext to delete it.
VStandardSHA1::~VStandardSHA1() = default;

void VStandardSHA1::AddBytes(const void* data, std::size_t size)
{
    if (EVP_DigestUpdate(context->ctx, data, size) != 1)
        throw RUNTIME_ERROR("SHA-1 digest update failed");
}

std::string VStandardSHA1::Final()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context->ctx, digest, &length) != 1 ||
        EVP_DigestInit_ex(context->ctx, EVP_sha1(), nullptr) != 1)
        throw RUNTIME_ERROR("SHA-1 digest could not be finished");
    std::string text;
    boost::algorithm::hex_lower(digest, digest + length, std::back_inserter(text));
    return text;
}

std::string StandardSha1OfFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw VSimpleException(L"Не удалось открыть файл", FromFsPath(path), V_SOURCE);
    VStandardSHA1 digest;
    std::vector<char> buffer(1 << 16);
    // A 70000-byte file gives reads of 65536 and 4464 bytes; the short one ends the loop, but its
    // bytes are still added.
    while (file)
    {
        file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        digest.AddBytes(buffer.data(), static_cast<std::size_t>(file.gcount()));
    }
    // The loop also ends on a read error; only the end-of-file flag shows that everything was
    // read.
    if (!file.eof())
        throw VSimpleException(L"Не удалось прочитать файл", FromFsPath(path), V_SOURCE);
    return digest.Final();
}
