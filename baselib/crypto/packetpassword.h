#pragma once

// The password of the entries of an encrypted export package: built at run time from four texts
// of the trip and the package and one of the installation's salt words (packetsaltwords.h), never
// stored, logged or shown. The receiver rebuilds it by trying each salt word in turn.

#include <cstddef>
#include <string>

// SHA-256 of the four texts (UTF-8 bytes, in order, no separators) followed by the salt word of
// the index, as 32 upper-case hexadecimal pairs joined by "-" (95 characters). Throws
// std::out_of_range for an index of no salt word.
std::string MakePacketPassword(const std::string& first, const std::string& second, const std::string& third,
                               const std::string& fourth, std::size_t saltIndex);
// The same with a salt word drawn at random by a generator of its own: the process-wide rand
// sequence is left as it was.
std::string MakePacketPassword(const std::string& first, const std::string& second, const std::string& third,
                               const std::string& fourth);
