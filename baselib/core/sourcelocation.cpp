/*
 * Cuts source locations out of message texts: one function checks a single strict ending by hand,
 * the other removes every match of a pattern.
 */
#include "baselib/core/sourcelocation.h"

#include <regex>

std::string WithoutSourceLocation(const std::string& text)
{
    // " [file.ext:digits]" at the very end, the file name without blanks or brackets.
    const std::size_t open = text.rfind(" [");
    // Six characters are the shortest ending that can pass, as in " [.:1]"; the check also keeps
    // the length below from wrapping.
    if (open == std::string::npos || text.size() < open + 6 || text.back() != ']')
        return text;
    const std::string inside = text.substr(open + 2, text.size() - open - 3);
    const std::size_t colon = inside.rfind(':');
    // A missing dot gives npos, which is greater than colon, so " [note:12]" stays in the text.
    if (colon == std::string::npos || colon == 0 || colon + 1 == inside.size() ||
        inside.find_first_not_of("0123456789", colon + 1) != std::string::npos ||
        inside.find_first_of(" []", 0) < colon || inside.find('.') > colon)
        return text;
    return text.substr(0, open);
}

std::wstring WithoutSourceLocations(const std::wstring& text)
{
    static const std::wregex LOCATION(LR"([ \t]*\[?[A-Za-z0-9_.+-]+\.(cpp|cxx|cc|c|hpp|hxx|h):[0-9]+\]?)");
    return std::regex_replace(text, LOCATION, L"");
}
