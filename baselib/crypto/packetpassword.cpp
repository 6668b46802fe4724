/*
 * Derives a password by hashing four texts with a salt word and regrouping the hexadecimal digest;
 * the overload without an index draws one and calls the other.
 */
#include "baselib/crypto/packetpassword.h"

#include "baselib/crypto/sha256.h"
#include "baselib/settings/packetsaltwords.h"

#include <cctype>
#include <random>

std::string MakePacketPassword(const std::string& first, const std::string& second, const std::string& third,
                               const std::string& fourth, std::size_t saltIndex)
{
    const VPacketSaltWords words = PacketSaltWords();
    // The order of the texts is part of the result, so both sides must pass them alike.
    const std::string digest = Sha256Hex(first + second + third + fourth + words.at(saltIndex));
    std::string password;
    for (std::size_t i = 0; i < digest.size(); i += 2)
    {
        if (i > 0)
            password += '-';
        // The cast matters because std::toupper is undefined for negative char values.
        password += char(std::toupper(static_cast<unsigned char>(digest[i])));
        password += char(std::toupper(static_cast<unsigned char>(digest[i + 1])));
    }
    return password;
}

std::string MakePacketPassword(const std::string& first, const std::string& second, const std::string& third,
                               const std::string& fourth)
{
    std::random_device device;
    // Both bounds are inclusive, hence the minus one.
    std::uniform_int_distribution<std::size_t> pick(0, PACKET_SALT_WORD_COUNT - 1);
    return MakePacketPassword(first, second, third, fourth, pick(device));
}
