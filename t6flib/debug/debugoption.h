#pragma once

#include "baselib/helpers/keyassignment.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Full narrow path of a debug settings file (".debug", ".livedebug") in the configuration folder.
std::string DebugSettingsPath(const char* fileName);

// A hidden debug option: a named value that stands in for a built-in constant. Its default
// holds unless a line "NAME = value" of its settings file gives another value. The tag type
// (see debugtags.h) fixes the name, the value type, the default and the file.
template <class Tag>
class VDebugOption
{
public:
    using ValueType = typename Tag::ValueType;

    // The option of the process: its tag's file in the configuration folder.
    VDebugOption() : VDebugOption(DebugSettingsPath(Tag::FILE_NAME)) {}
    // The option read from another settings file.
    explicit VDebugOption(const std::string& settingsFile)
        : value(Tag::Default()), name(Tag::NAME), file(settingsFile)
    {
        Load();
    }

    // Takes the first line of the file that assigns the option a value and reads the value from
    // the text after its first "=" as a stream extraction of the value type (a bool as the number
    // 0 or 1; a text as one word). A missing file or line, or a text that does not
    // start with a value of the type (no number, or one beyond the type), keeps the value.
    void Load()
    {
        std::ifstream in(file);
        if (!in)
            return;
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
        {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
        const auto found = FindKeyAssignmentLine(lines.cbegin(), lines.cend(), name);
        if (found == lines.cend())
            return;
        std::istringstream text(found->substr(found->find('=') + 1));
        Extract(text, value);
    }

    ValueType value;
    std::string name;
    std::string file;

private:
    // A failed extraction would leave 0 or the type's limit behind, so it reads into a copy.
    template <class T>
    static void Extract(std::istream& text, T& target)
    {
        T read{};
        if (text >> read)
            target = read;
    }
    // A yes/no option knows only 0 and 1: any other number is as unreadable as a word.
    static void Extract(std::istream& text, bool& target)
    {
        long long number = 0;
        if (text >> number && (number == 0 || number == 1))
            target = number == 1;
    }
};

// The option of DebugOptionValue, read from its file on the first call.
template <class Tag>
[[gnu::noinline]] const typename Tag::ValueType& ReadDebugOptionValue()
{
    static const VDebugOption<Tag> option;
    return option.value;
}

// The value of a tag's option in this process: read from its file once, on first use. The
// reading is a function of its own, so that each later call, which the detectors make per
// wave and per frame, is the test of the first use alone.
template <class Tag>
const typename Tag::ValueType& DebugOptionValue()
{
    static const typename Tag::ValueType& value = ReadDebugOptionValue<Tag>();
    return value;
}
