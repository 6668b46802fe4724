#pragma once

// The five salt words mixed into the passwords of encrypted export packages. Every installation
// that writes or opens packages must hold the same words, so they are a setting of the
// installation, not of a program: the environment variable SLEDIX_PACKET_SALT_WORDS overrides
// the default, and a program may set them from its own settings at start. The words are never
// logged or shown.
//
// The setting's text holds the five words in order, each ended by ";" but the last:
//   "first word;second;third 3;fourth;fifth"

#include <array>
#include <string>

inline constexpr std::size_t PACKET_SALT_WORD_COUNT = 5;
using VPacketSaltWords = std::array<std::string, PACKET_SALT_WORD_COUNT>;

// Name of the environment variable that holds the words.
extern const char* const PACKET_SALT_WORDS_VARIABLE;
// The words used when nothing else is set.
extern const char* const PACKET_SALT_WORDS_DEFAULT;

// True for exactly five words of 6 to 20 ASCII letters, digits and blanks, separated by ";".
bool IsValidPacketSaltWords(const std::string& text);

// The words the environment gives, else the default. Throws VSimpleException for an invalid
// text.
VPacketSaltWords PacketSaltWordsFromEnvironment();

// The words in force: the ones set for this process, else the environment's (read once), else
// the default. Throws VSimpleException when the environment holds an invalid text. Safe to call
// from several threads.
VPacketSaltWords PacketSaltWords();

// Replaces the words for this process (called at start, from the program's settings). Throws
// VSimpleException for an invalid text and keeps the old words.
void SetPacketSaltWords(const std::string& text);
