#pragma once

// Standard SHA-256 (FIPS 180-4) through OpenSSL's libcrypto.

#include <string>

// 64 lowercase hexadecimal digits of the digest of the bytes.
std::string Sha256Hex(const std::string& bytes);
