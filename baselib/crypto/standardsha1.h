#pragma once

// Standard SHA-1 (FIPS 180-4) through OpenSSL's libcrypto: the checksum that comes with a
// downloaded file is compared with this, never with the signature digest of sha1.h.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

class VStandardSHA1
{
public:
    VStandardSHA1();
    ~VStandardSHA1();
    VStandardSHA1(const VStandardSHA1&) = delete;
    VStandardSHA1& operator=(const VStandardSHA1&) = delete;

    void AddBytes(const void* data, std::size_t size);
    void AddBytes(std::string_view bytes) { AddBytes(bytes.data(), bytes.size()); }
    // 40 lowercase hexadecimal digits; the object starts over for a new digest afterwards.
    std::string Final();

private:
    struct VContext;
    std::unique_ptr<VContext> context;
};

// Standard SHA-1 of a file's contents; throws VSimpleException when the file cannot be read.
std::string StandardSha1OfFile(const std::filesystem::path& path);
