/*
 * Keeps the salt words as one text in a shared setting and splits it into an array at each
 * request. The check and the conversion use the same SplitWords, so a text that passes the check
 * always fills the array exactly.
 */
#include "baselib/settings/packetsaltwords.h"

#include "baselib/settings/installationsetting.h"

#include <vector>

const char* const PACKET_SALT_WORDS_VARIABLE = "SLEDIX_PACKET_SALT_WORDS";
const char* const PACKET_SALT_WORDS_DEFAULT = "Kestrel 42 dune;vortex Amber 7;Plinth9 harrow;quiet Marlin 105;Sorrel cask 88";

namespace
{
const wchar_t* const BAD_WORDS_MESSAGE =
    L"Слова пароля пакетов экспорта: пять слов из 6-20 латинских букв, цифр и пробелов через \";\"";

std::vector<std::string> SplitWords(const std::string& text)
{
    // Starts with one empty word, so the result is never empty: an empty text gives one word, and
    // "a;b;" gives three, the last one empty.
    std::vector<std::string> words(1);
    for (char c : text)
    {
        if (c == ';')
            words.emplace_back();
        else
            words.back() += c;
    }
    return words;
}

bool IsSaltCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
}

VInstallationSetting& PacketSaltWordsSetting()
{
    // The details of an error name the variable, never the words.
    static VInstallationSetting setting(PACKET_SALT_WORDS_VARIABLE, PACKET_SALT_WORDS_DEFAULT, IsValidPacketSaltWords,
                                        BAD_WORDS_MESSAGE, true);
    return setting;
}

// Only for a checked text: it holds five words.
VPacketSaltWords ToWords(const std::string& text)
{
    // The indexing below has no bounds check of its own. Values from the environment or from Set
    // were checked, but the setting returns its default unchecked, so an edited default must
    // itself hold five words.
    const std::vector<std::string> words = SplitWords(text);
    VPacketSaltWords result;
    for (std::size_t i = 0; i < result.size(); ++i)
        result[i] = words[i];
    return result;
}
}

bool IsValidPacketSaltWords(const std::string& text)
{
    const std::vector<std::string> words = SplitWords(text);
    // A ";" after the fifth word makes a sixth, empty one, so the text is refused here.
    if (words.size() != PACKET_SALT_WORD_COUNT)
        return false;
    for (const std::string& word : words)
    {
        if (word.size() < 6 || word.size() > 20)
            return false;
        for (char c : word)
        {
            if (!IsSaltCharacter(c))
                return false;
        }
    }
    return true;
}

VPacketSaltWords PacketSaltWordsFromEnvironment()
{
    return ToWords(PacketSaltWordsSetting().FromEnvironment());
}

VPacketSaltWords PacketSaltWords()
{
    return ToWords(PacketSaltWordsSetting().Get());
}

void SetPacketSaltWords(const std::string& text)
{
    PacketSaltWordsSetting().Set(text);
}
